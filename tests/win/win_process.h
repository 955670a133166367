#pragma once

// What the Windows test and measuring programs share: starting a program, finding the
// windows a process shows, and the stand-in simulator's window. Header-only: each of
// them is a small static program of its own.
// clang-format off
#include <windows.h>
// clang-format on

#include <string>

namespace quilvane::winprocess {

// Starts `commandLine`, its output to `output` when given; false when Windows refused.
inline bool Start(std::wstring commandLine, HANDLE output, PROCESS_INFORMATION& process) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (output != nullptr) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
  }
  return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, output != nullptr ? TRUE : FALSE, 0, nullptr,
                        nullptr, &startup, &process) != 0;
}

// A window's text, read with WM_GETTEXT as any other program would.
inline std::wstring TextOf(HWND window) {
  wchar_t buffer[512] = {};
  SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

// A visible top-level window of that class belonging to the process (a message box
// with that text when `text` is given), or null.
inline HWND FindProcessWindow(DWORD process, const wchar_t* windowClass, const wchar_t* text = nullptr) {
  struct Search {
    DWORD process;
    const wchar_t* windowClass;
    const wchar_t* text;
    HWND found;
  } search{process, windowClass, text, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (owner == s->process && IsWindowVisible(window) && std::wstring(name) == s->windowClass &&
            (s->text == nullptr || TextOf(GetDlgItem(window, 0xFFFF)) == s->text)) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The simulator's window, of either class, once it is open.
inline HWND FindSimulatorWindow() {
  HWND window = FindWindowExA(nullptr, nullptr, "UIPCMAIN", nullptr);
  return window != nullptr ? window : FindWindowExA(nullptr, nullptr, "FS98MAIN", nullptr);
}

// Waits up to `seconds` for the simulator's window; null when it did not come or the
// simulator ended first.
inline HWND WaitForSimulatorWindow(const PROCESS_INFORMATION& sim, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (HWND window = FindSimulatorWindow()) {
      return window;
    }
    if (WaitForSingleObject(sim.hProcess, 100) == WAIT_OBJECT_0) {
      return nullptr;
    }
  }
  return nullptr;
}

// Closes the simulator through its window (it ends when the window closes), or ends it.
inline void CloseSimulator(const PROCESS_INFORMATION& sim, HWND window) {
  if (window != nullptr) {
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(sim.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(sim.hProcess, 1);
    WaitForSingleObject(sim.hProcess, 5000);
  }
  CloseHandle(sim.hThread);
  CloseHandle(sim.hProcess);
}

}  // namespace quilvane::winprocess
