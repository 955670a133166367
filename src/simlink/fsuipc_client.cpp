#include "simlink/fsuipc_client.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "util/user_interface.h"

namespace quilvane {
namespace {

constexpr std::array<const char*, 17> kErrorTexts = {
    "Okay",
    "Attempt to Open when already Open",
    "Cannot link to FSUIPC or WideClient",
    "Failed to Register common message with Windows",
    "Failed to create Atom for mapping filename",
    "Failed to create a file mapping object",
    "Failed to open a view to the file map",
    "Incorrect version of FSUIPC, or not FSUIPC",
    "Sim is not version requested",
    "Call cannot execute, link not Open",
    "Call cannot execute: no requests accumulated",
    "IPC timed out all retries",
    "IPC sendmessage failed all retries",
    "IPC request contains bad data",
    "Maybe running on WideClient, but FS not running on Server, or wrong FSUIPC",
    "Read or Write request cannot be added, memory for Process is full",
    "Call cannot execute while a Process waits for its reply",
};

constexpr std::array<const char*, 9> kSimulatorNames = {"Any", "FS98",   "FS2K",   "CFS2",        "CFS1",
                                                        "FLY", "FS2002", "FS2004", "FSYETANOTHER"};

constexpr std::uint32_t kOffsetFsuipcVersion = 0x3304;
constexpr std::uint32_t kOffsetSimVersion = 0x3308;
constexpr std::uint32_t kOffsetLibVersion = 0x330A;
constexpr std::int32_t kMinimumFsuipcVersion = 0x19980005;
constexpr std::uint32_t kSimVersionMark = 0xFADE;
constexpr int kHandshakePasses = 5;
constexpr int kHandshakePauseMs = 100;
constexpr int kSendTimeoutMs = 2000;
constexpr int kSendRetries = 10;
constexpr int kSendRetryPauseMs = 100;
// A read's token: the batch's serial in its upper half, the read's number in the batch
// (from 1) in its lower half, so an answer can be told from one meant for another batch.
constexpr std::uint32_t kTokenBatchShift = 16;
constexpr std::uint32_t kTokenIndexMask = 0xFFFF;
constexpr std::uint32_t kLastBatch = 0xFFFF;

}  // namespace

FsuipcClient::FsuipcClient(IpcTransport& transport, EventPump pump)
    : m_transport(transport), m_pump(std::move(pump)), m_writer({}) {}

FsuipcClient::~FsuipcClient() {
  FsuipcClose();
}

std::string FsuipcClient::ErrorText(std::int32_t code) {
  return code >= 0 && static_cast<std::size_t>(code) < kErrorTexts.size() ? kErrorTexts[static_cast<std::size_t>(code)]
                                                                          : "";
}

std::string FsuipcClient::SimulatorName(std::uint32_t versionNumber) {
  return versionNumber < kSimulatorNames.size() ? kSimulatorNames[versionNumber] : "";
}

std::string FsuipcClient::VersionTextOf(std::uint32_t versionWord) {
  std::string text;
  for (int group = 0; group < 4; ++group) {
    const unsigned digit = (versionWord >> (28 - 4 * group)) & 0xF;
    text += std::to_string(digit);
    if (group == 0) {
      text += '.';
    }
  }
  if ((versionWord & 0xFFFF) != 0) {
    // The build letter: 1 is "a", 7 is "g".
    text += static_cast<char>('a' + static_cast<int>(versionWord & 0xFF) - 1);
  }
  return text;
}

double FsuipcClient::VersionNumberOf(std::uint32_t versionWord) {
  // One division of the whole thousandths, so that 3.45 comes out as the number 3.45
  // (adding tenths, hundredths and thousandths one by one lands just below it).
  unsigned thousandths = 0;
  for (int group = 0; group < 4; ++group) {
    thousandths = thousandths * 10 + ((versionWord >> (28 - 4 * group)) & 0xF);
  }
  return thousandths / 1000.0;
}

void FsuipcClient::ResetLinkState() {
  m_view = nullptr;
  m_hasAtom = false;
  m_usedFallback = false;
  m_writer = RequestWriter({});
  m_pending.clear();
}

bool FsuipcClient::FsuipcOpen(std::uint32_t requestedVersion, std::int32_t& result) {
  if (m_waiting) {
    result = kFsuipcBusy;
    return false;
  }
  if (m_view != nullptr) {
    result = kFsuipcAlreadyOpen;
    return false;
  }
  m_fsuipcVersion = 0;
  m_simVersionWord = 0;

  const ServerFind found = m_transport.FindServer();
  if (found == ServerFind::None) {
    result = kFsuipcNoServer;
    FsuipcClose();
    return false;
  }
  m_usedFallback = found == ServerFind::Fallback;

  if (!m_transport.RegisterMessage()) {
    result = kFsuipcRegisterFailed;
    FsuipcClose();
    return false;
  }

  // The buffer is named after our process, with a try counter that starts at 1.
  char name[40];
  std::snprintf(name, sizeof name, "FSASMLIB:IPC:%X:1", static_cast<unsigned>(m_transport.ProcessId()));
  if (!m_transport.AddAtom(name)) {
    result = kFsuipcAtomFailed;
    FsuipcClose();
    return false;
  }
  m_hasAtom = true;

  if (m_transport.CreateMapping(name, kRequestBufferSize) != MappingCreate::Created) {
    result = kFsuipcMappingFailed;
    FsuipcClose();
    return false;
  }

  m_view = m_transport.MapView();
  if (m_view == nullptr) {
    result = kFsuipcViewFailed;
    FsuipcClose();
    return false;
  }
  m_writer = RequestWriter({m_view, kRequestBufferSize});
  m_pending.clear();

  m_opening = true;
  const bool answered = Handshake(result);
  m_opening = false;
  if (!answered) {
    FsuipcClose();
    return false;
  }

  const bool versionOk = static_cast<std::int32_t>(m_fsuipcVersion) >= kMinimumFsuipcVersion;
  const bool simulatorOk = (m_simVersionWord >> 16) == kSimVersionMark;
  if (!versionOk || !simulatorOk) {
    result = m_usedFallback ? kFsuipcWrongServer : kFsuipcWrongVersion;
    FsuipcClose();
    return false;
  }

  m_simVersionWord &= 0xFFFF;
  if (requestedVersion != 0 && requestedVersion != m_simVersionWord) {
    result = kFsuipcWrongSimulator;
    FsuipcClose();
    return false;
  }
  result = kFsuipcOk;
  return true;
}

bool FsuipcClient::Handshake(std::int32_t& result) {
  // A network client answers zeros until it has the data, so ask a few times.
  for (int pass = 0; pass < kHandshakePasses; ++pass) {
    if (!FsuipcRead(kOffsetFsuipcVersion, 4, &m_fsuipcVersion, result) ||
        !FsuipcRead(kOffsetSimVersion, 4, &m_simVersionWord, result)) {
      return false;
    }
    if (pass == 0 && !FsuipcWrite(kOffsetLibVersion, 2, &m_libVersion, result)) {
      return false;
    }
    if (!FsuipcProcess(result)) {
      return false;
    }
    if (m_fsuipcVersion != 0 && m_simVersionWord != 0) {
      break;
    }
    m_transport.Pause(kHandshakePauseMs);
  }
  return true;
}

bool FsuipcClient::FsuipcRead(std::uint32_t offset, std::uint32_t count, void* destination, std::int32_t& result) {
  if (m_waiting) {
    result = kFsuipcBusy;
    return false;
  }
  if (m_view == nullptr) {
    result = kFsuipcNotOpen;
    return false;
  }
  const bool copied = destination != nullptr && count != 0;
  const auto token = copied ? (m_batch << kTokenBatchShift) | static_cast<std::uint32_t>(m_pending.size() + 1) : 0U;
  if (!m_writer.QueueRead(offset, count, token)) {
    result = kFsuipcBufferFull;
    return false;
  }
  if (copied) {
    m_pending.push_back({destination, count});
  }
  result = kFsuipcOk;
  return true;
}

bool FsuipcClient::FsuipcWrite(std::uint32_t offset, std::uint32_t count, const void* source, std::int32_t& result) {
  if (m_waiting) {
    result = kFsuipcBusy;
    return false;
  }
  if (m_view == nullptr) {
    result = kFsuipcNotOpen;
    return false;
  }
  if (count > 0 && source == nullptr) {
    result = kFsuipcBadData;
    return false;
  }
  if (!m_writer.QueueWrite(offset, count, source)) {
    result = kFsuipcBufferFull;
    return false;
  }
  result = kFsuipcOk;
  return true;
}

bool FsuipcClient::FsuipcProcess(std::int32_t& result) {
  if (m_waiting) {
    result = kFsuipcBusy;
    return false;
  }
  if (m_view == nullptr) {
    result = kFsuipcNotOpen;
    return false;
  }
  if (m_writer.Empty()) {
    result = kFsuipcNothingQueued;
    return false;
  }
  m_writer.Terminate();

  const SendOutcome outcome = SendWithRetries();
  if (m_view == nullptr) {
    // Closed by an event while the batch waited: its buffer and its reads are gone.
    result = kFsuipcNotOpen;
    return false;
  }
  bool ok = false;
  if (!outcome.delivered) {
    result = outcome.lastError != 0 ? kFsuipcSendFailed : kFsuipcTimedOut;
  } else if (outcome.reply != 1) {
    result = kFsuipcBadData;
  } else if (!DeliverAnswers()) {
    // A garbled answer is refused rather than reported as success.
    result = kFsuipcBadData;
  } else {
    result = kFsuipcOk;
    ok = true;
  }
  m_writer.Reset();
  m_pending.clear();
  m_batch = m_batch % kLastBatch + 1;
  // The window may paint before the next batch; the opening handshake is left whole.
  if (!m_opening) {
    LetEventsRun();
  }
  return ok;
}

SendOutcome FsuipcClient::SendWithRetries() {
  m_waiting = true;
  SendOutcome outcome = m_transport.Send(kSendTimeoutMs);
  for (int retry = 0; retry < kSendRetries && !outcome.delivered; ++retry) {
    LetEventsRun();
    if (m_view == nullptr) {
      break;
    }
    m_transport.Pause(kSendRetryPauseMs);
    LetEventsRun();
    if (m_view == nullptr) {
      break;
    }
    outcome = m_transport.Send(kSendTimeoutMs);
  }
  m_waiting = false;
  return outcome;
}

void FsuipcClient::LetEventsRun() {
  if (!m_pump) {
    return;
  }
  try {
    m_pump();
  } catch (...) {
    // A failing event handler must not leave a batch waiting for ever.
  }
}

bool FsuipcClient::DeliverAnswers() {
  // Checked on a copy of its own: the server may still write to the shared buffer.
  m_answer.assign(m_view, m_view + kRequestBufferSize);
  // Every read in the answer must be one this batch asked for, each once, and all of them:
  // an answer meant for another request (a late or doubled one) is refused whole, as
  // its tokens name another batch or its reads are not ours.
  std::vector<bool> answered(m_pending.size(), false);
  const auto ours = [this, &answered](const RequestRecord& record) {
    if (record.id != kRecordRead || record.token == 0) {
      return true;
    }
    const std::uint32_t index = record.token & kTokenIndexMask;
    if ((record.token >> kTokenBatchShift) != m_batch || index == 0 || index > m_pending.size() ||
        answered[index - 1] || record.count != m_pending[index - 1].count) {
      return false;
    }
    answered[index - 1] = true;
    return true;
  };
  if (WalkRequests(m_answer, ours) != WalkEnd::EndMarker ||
      std::find(answered.begin(), answered.end(), false) != answered.end()) {
    return false;
  }
  const auto deliver = [this](const RequestRecord& record) {
    if (record.id == kRecordRead && record.token != 0) {
      const PendingRead& pending = m_pending[(record.token & kTokenIndexMask) - 1];
      std::memcpy(pending.destination, record.data.data(), record.count);
    }
    return true;
  };
  WalkRequests(m_answer, deliver);
  return true;
}

void FsuipcClient::FsuipcClose() {
  m_transport.Close();
  ResetLinkState();
}

bool FsuipcClient::FsuipcConnect(UserInterface& ui) {
  // A link still open is released first: dropping it unreleased would leave its
  // buffer behind under the very name the new open needs.
  FsuipcClose();
  std::int32_t result = kFsuipcOk;
  if (FsuipcOpen(0, result)) {
    if (m_simVersionWord < kSimulatorNames.size()) {
      m_simVersionName = kSimulatorNames[m_simVersionWord];
    }
    m_fsuipcVersionText = VersionTextOf(m_fsuipcVersion);
    m_fsuipcVersionNumber = VersionNumberOf(m_fsuipcVersion);
    return true;
  }
  ui.ShowMessage("Cannot connect FSUIPC to Microsoft Flight Simulator.\n\nMessage: " + ErrorText(result),
                 kApplicationTitle, MessageIcon::Critical);
  return false;
}

}  // namespace quilvane
