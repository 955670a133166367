/*
 * Wraps the Win32 calls behind the simulator link's transport. FindServer records the target
 * window and RegisterMessage records the message id. AddAtom holds one global atom, which Send
 * passes as the message's wParam. CreateMapping and MapView produce a named read-write
 * shared-memory block and its cached view. Send, Close and the destructor use the state these
 * calls leave behind. Close releases the view before the mapping handle and is also run by the
 * destructor.
 */
#include "simlink/win32_transport.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef AddAtom  // the transport's own AddAtom, not the macro for AddAtomA

#include "simlink/link_names.h"

namespace quilvane {

Win32Transport::~Win32Transport() {
  Close();
}

ServerFind Win32Transport::FindServer() {
  // The interface module's own window first; a network client shows only the simulator's.
  m_window = FindWindowExA(nullptr, nullptr, std::string(kPrimaryWindowClass).c_str(), nullptr);
  if (m_window != nullptr) {
    return ServerFind::Primary;
  }
  m_window = FindWindowExA(nullptr, nullptr, std::string(kFallbackWindowClass).c_str(), nullptr);
  return m_window != nullptr ? ServerFind::Fallback : ServerFind::None;
}

bool Win32Transport::RegisterMessage() {
  m_messageId = RegisterWindowMessageA(std::string(kLinkMessageName).c_str());
  return m_messageId != 0;
}

bool Win32Transport::AddAtom(const std::string& name) {
  // Only one atom is held at a time; the previous one is deleted before the new one replaces it.
  if (m_atom != 0) {
    GlobalDeleteAtom(m_atom);
  }
  m_atom = GlobalAddAtomA(name.c_str());
  return m_atom != 0;
}

MappingCreate Win32Transport::CreateMapping(const std::string& name, std::size_t size) {
  // The high size word is passed as 0, so only sizes that fit in 32 bits are accepted.
  if (size == 0 || size > 0xFFFFFFFFu) {
    return MappingCreate::Failed;
  }
  HANDLE mapping =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size), name.c_str());
  if (mapping == nullptr) {
    return MappingCreate::Failed;
  }
  // CreateFileMapping returns a handle to an existing object of the same name and signals this
  // only through the last error, so it must be checked right after the call.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // Someone else's object (or one left behind) under our name: never write into it.
    CloseHandle(mapping);
    return MappingCreate::AlreadyExists;
  }
  // A previously held mapping is closed only once the new one has been created.
  if (m_mapping != nullptr) {
    CloseHandle(m_mapping);
  }
  m_mapping = mapping;
  return MappingCreate::Created;
}

std::uint8_t* Win32Transport::MapView() {
  if (m_mapping == nullptr) {
    return nullptr;
  }
  // The view is mapped once and reused; later calls return the same pointer until Close.
  if (m_view == nullptr) {
    m_view = static_cast<std::uint8_t*>(MapViewOfFile(m_mapping, FILE_MAP_WRITE, 0, 0, 0));
  }
  return m_view;
}

SendOutcome Win32Transport::Send(int timeoutMs) {
  SendOutcome outcome;
  DWORD_PTR reply = 0;
  // Cleared first, so that a plain time-out is not taken for an older failure.
  SetLastError(0);
  // SMTO_BLOCK holds the calling thread until the reply or the time-out. A negative time-out is
  // clamped to 0.
  const LRESULT sent = SendMessageTimeoutA(static_cast<HWND>(m_window), m_messageId, static_cast<WPARAM>(m_atom), 0,
                                           SMTO_BLOCK, static_cast<UINT>(timeoutMs < 0 ? 0 : timeoutMs), &reply);
  if (sent == 0) {
    outcome.lastError = GetLastError();
    return outcome;
  }
  outcome.delivered = true;
  outcome.reply = reply;
  return outcome;
}

void Win32Transport::Close() {
  // Safe to call repeatedly: every release is guarded and each member is reset, so the
  // destructor's call after an explicit Close does nothing more.
  m_window = nullptr;
  m_messageId = 0;
  if (m_atom != 0) {
    GlobalDeleteAtom(m_atom);
    m_atom = 0;
  }
  if (m_view != nullptr) {
    UnmapViewOfFile(m_view);
    m_view = nullptr;
  }
  if (m_mapping != nullptr) {
    CloseHandle(m_mapping);
    m_mapping = nullptr;
  }
}

std::uint32_t Win32Transport::ProcessId() {
  return GetCurrentProcessId();
}

void Win32Transport::Pause(int milliseconds) {
  // Negative durations are clamped to 0, which becomes a zero-length Sleep.
  Sleep(static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds));
}

}  // namespace quilvane
