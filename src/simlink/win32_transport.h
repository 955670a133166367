#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "simlink/ipc_transport.h"

// <windows.h> maps AddAtom to AddAtomA; the transport's AddAtom is our own.
#ifdef AddAtom
#undef AddAtom
#endif

namespace quilvane {

// The link on Windows: the interface module's window, a registered window
// message, a global atom holding the buffer's name and a named file mapping in
// the paging file. The handles are kept as plain pointers so that this header
// does not drag <windows.h> into the rest of the program.
class Win32Transport final : public IpcTransport {
 public:
  Win32Transport() = default;
  ~Win32Transport() override;

  Win32Transport(const Win32Transport&) = delete;
  Win32Transport& operator=(const Win32Transport&) = delete;

  ServerFind FindServer() override;
  bool RegisterMessage() override;
  bool AddAtom(const std::string& name) override;
  MappingCreate CreateMapping(const std::string& name, std::size_t size) override;
  std::uint8_t* MapView() override;
  SendOutcome Send(int timeoutMs) override;
  void Close() override;
  std::uint32_t ProcessId() override;
  void Pause(int milliseconds) override;

 private:
  void* m_window = nullptr;  // HWND of the server found at open
  std::uint32_t m_messageId = 0;
  std::uint16_t m_atom = 0;
  void* m_mapping = nullptr;  // HANDLE of the file mapping
  std::uint8_t* m_view = nullptr;
};

}  // namespace quilvane
