#include "sim/win32_server.h"

#include <cstring>
#include <utility>

#include "simlink/link_names.h"
#include "simlink/request_buffer.h"

namespace quilvane::sim {
namespace {

// The timer that drives the loop's ticks.
constexpr UINT_PTR kTickTimer = 1;

// The answer for a message whose buffer could not be served.
constexpr std::uintptr_t kNotServed = 0;

// Releases a mapped buffer and its mapping however Serve leaves.
class MappedBuffer {
 public:
  MappedBuffer(HANDLE mapping, void* view) : m_mapping(mapping), m_view(view) {}
  ~MappedBuffer() {
    if (m_view != nullptr) {
      UnmapViewOfFile(m_view);
    }
    if (m_mapping != nullptr) {
      CloseHandle(m_mapping);
    }
  }
  MappedBuffer(const MappedBuffer&) = delete;
  MappedBuffer& operator=(const MappedBuffer&) = delete;

 private:
  HANDLE m_mapping;
  void* m_view;
};

}  // namespace

Win32Server::~Win32Server() {
  Close();
}

bool Win32Server::Open(std::string_view windowClass, const std::string& title, Handler handler, std::string& problem) {
  Close();
  m_className = std::string(windowClass);
  // Two servers of one class would split the clients between them.
  if (FindWindowExA(nullptr, nullptr, m_className.c_str(), nullptr) != nullptr) {
    problem = "a window of class " + m_className + " is already open";
    return false;
  }
  m_messageId = RegisterWindowMessageA(std::string(kLinkMessageName).c_str());
  if (m_messageId == 0) {
    problem = "cannot register the window message " + std::string(kLinkMessageName);
    return false;
  }
  m_instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA windowClassInfo{};
  windowClassInfo.cbSize = sizeof windowClassInfo;
  windowClassInfo.lpfnWndProc = &Win32Server::WindowProcedure;
  windowClassInfo.hInstance = m_instance;
  windowClassInfo.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // the arrow
  windowClassInfo.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClassInfo.lpszClassName = m_className.c_str();
  if (RegisterClassExA(&windowClassInfo) == 0) {
    problem = "cannot register the window class " + m_className;
    return false;
  }
  m_classRegistered = true;
  m_handler = std::move(handler);
  m_copy.assign(kRequestBufferSize, 0);
  m_window = CreateWindowExA(0, m_className.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             420, 120, nullptr, nullptr, m_instance, this);
  if (m_window == nullptr) {
    problem = "cannot create the window (error " + std::to_string(GetLastError()) + ")";
    Close();
    return false;
  }
  ShowWindow(m_window, SW_SHOWNOACTIVATE);
  return true;
}

int Win32Server::Run(unsigned tickMs, Tick tick) {
  if (m_window == nullptr) {
    return 1;
  }
  m_tick = std::move(tick);
  SetTimer(m_window, kTickTimer, tickMs, nullptr);
  MSG message{};
  int code = 0;
  while (true) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      code = static_cast<int>(message.wParam);
      break;
    }
    if (got < 0) {
      code = 1;
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  m_tick = nullptr;
  return code;
}

void Win32Server::Close() {
  if (m_window != nullptr) {
    KillTimer(m_window, kTickTimer);
    DestroyWindow(m_window);
    m_window = nullptr;
  }
  if (m_classRegistered) {
    UnregisterClassA(m_className.c_str(), m_instance);
    m_classRegistered = false;
  }
  m_messageId = 0;
}

LRESULT CALLBACK Win32Server::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The server object rides in with the window's creation and stays in its user data.
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* server = reinterpret_cast<Win32Server*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (server == nullptr) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  return server->OnMessage(window, message, wParam, lParam);
}

LRESULT Win32Server::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != 0 && message == m_messageId) {
    return static_cast<LRESULT>(Serve(wParam));
  }
  switch (message) {
    case WM_TIMER:
      if (wParam == kTickTimer && m_tick) {
        m_tick();
      }
      return 0;
    case WM_DESTROY:
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      if (window == m_window) {
        m_window = nullptr;
        PostQuitMessage(0);
      }
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

std::uintptr_t Win32Server::Serve(WPARAM atom) {
  // The atom names the client's buffer. Anyone on the desktop can send this
  // message, so only a name of the link's own form is opened, and only a
  // mapping of at least the agreed size is used.
  if (atom == 0 || atom > 0xFFFF || !m_handler) {
    return kNotServed;
  }
  char name[kMaxMappingNameLength + 2] = {};
  const UINT length = GlobalGetAtomNameA(static_cast<ATOM>(atom), name, sizeof name);
  if (length == 0 || length > kMaxMappingNameLength || !IsValidMappingName(std::string_view(name, length))) {
    return kNotServed;
  }
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
  if (mapping == nullptr) {
    return kNotServed;
  }
  void* view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, kRequestBufferSize);
  const MappedBuffer release(mapping, view);
  MEMORY_BASIC_INFORMATION region{};
  if (view == nullptr || VirtualQuery(view, &region, sizeof region) == 0 || region.RegionSize < kRequestBufferSize) {
    return kNotServed;
  }
  // The client's memory can change under us at any time; the handler works on a
  // copy, so what it checked is what it processes. The copy and the write-back cover
  // the records only, not the whole buffer.
  auto* shared = static_cast<std::uint8_t*>(view);
  const std::size_t used = CopyRequests({shared, kRequestBufferSize}, m_copy);
  const std::uintptr_t reply = m_handler({m_copy.data(), used});
  std::memcpy(shared, m_copy.data(), used);
  return reply;
}

}  // namespace quilvane::sim
