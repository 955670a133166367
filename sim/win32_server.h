#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quilvane::sim {

// The server end of the Windows link: a top-level window of the interface's
// class that answers the link's registered message. Each message carries a
// global atom naming the client's file mapping; the server checks the name,
// maps the buffer, hands a private copy of its records to the request handler,
// copies the result back and answers with the handler's reply value.
class Win32Server {
 public:
  // Processes one buffer in place and returns the reply value.
  using Handler = std::function<std::uintptr_t(std::span<std::uint8_t>)>;

  // Runs on every tick of the message loop's timer.
  using Tick = std::function<void()>;

  Win32Server() = default;
  ~Win32Server();

  Win32Server(const Win32Server&) = delete;
  Win32Server& operator=(const Win32Server&) = delete;

  // Shows a window of class `windowClass` titled `title` and starts answering
  // the link's message through `handler`; false with a reason when that is not
  // possible (for instance when a window of that class is already open).
  bool Open(std::string_view windowClass, const std::string& title, Handler handler, std::string& problem);

  // Runs the message loop, calling `tick` every `tickMs` milliseconds, until the
  // window is closed; returns the program's exit code.
  int Run(unsigned tickMs, Tick tick);

  // Closes the window and forgets its class; safe to repeat.
  void Close();

  // The server's window; nullptr before Open and after Close.
  HWND Window() const { return m_window; }

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  std::uintptr_t Serve(WPARAM atom);

  HINSTANCE m_instance = nullptr;
  std::string m_className;
  bool m_classRegistered = false;
  HWND m_window = nullptr;
  UINT m_messageId = 0;
  Handler m_handler;
  Tick m_tick;
  std::vector<std::uint8_t> m_copy;  // the buffer as the handler sees it
};

}  // namespace quilvane::sim
