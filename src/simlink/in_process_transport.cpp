/*
 * Plays each step of opening a link against an in-memory buffer, failing whichever step a fault
 * switch names, and passes the buffer of each send to the server function in place. CreateMapping
 * must run before MapView, and a send is delivered only after MapView. Close empties the buffer so
 * that a later open can create it again.
 */
#include "simlink/in_process_transport.h"

#include <utility>

namespace quilvane {

InProcessTransport::InProcessTransport(Server server) : m_server(std::move(server)) {}

ServerFind InProcessTransport::FindServer() {
  if (m_faults.noServer) {
    return ServerFind::None;
  }
  return m_faults.fallbackOnly ? ServerFind::Fallback : ServerFind::Primary;
}

bool InProcessTransport::RegisterMessage() {
  return !m_faults.registerFails;
}

bool InProcessTransport::AddAtom(const std::string& name) {
  if (m_faults.atomFails || name.empty()) {
    return false;
  }
  m_name = name;
  return true;
}

MappingCreate InProcessTransport::CreateMapping(const std::string& name, std::size_t size) {
  if (m_faults.mappingFails || name.empty()) {
    return MappingCreate::Failed;
  }
  // A buffer left over from an earlier open counts as already existing until Close empties it.
  if (m_faults.mappingExists || !m_buffer.empty()) {
    return MappingCreate::AlreadyExists;
  }
  m_buffer.assign(size, 0);
  return MappingCreate::Created;
}

std::uint8_t* InProcessTransport::MapView() {
  if (m_faults.viewFails || m_buffer.empty()) {
    return nullptr;
  }
  m_mapped = true;
  return m_buffer.data();
}

SendOutcome InProcessTransport::Send(int /*timeoutMs*/) {
  ++m_sendCount;
  SendOutcome outcome;
  // A negative count is never decremented, so -1 leaves every send unanswered; with 2, the first
  // two sends fail and the third reaches the server.
  if (m_faults.unansweredSends != 0) {
    if (m_faults.unansweredSends > 0) {
      --m_faults.unansweredSends;
    }
    outcome.lastError = m_faults.sendError;
    return outcome;
  }
  if (!m_mapped) {
    outcome.lastError = 1;
    return outcome;
  }
  outcome.delivered = true;
  outcome.reply = m_server ? m_server(m_buffer) : 0;
  if (m_faults.tamper) {
    m_faults.tamper(m_buffer);
  }
  if (m_faults.replyOverride) {
    outcome.reply = m_faults.reply;
  }
  return outcome;
}

void InProcessTransport::Close() {
  m_buffer.clear();
  m_buffer.shrink_to_fit();
  m_mapped = false;
}

}  // namespace quilvane
