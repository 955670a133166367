#pragma once

// Driving the program's windows from outside: waiting for a window, finding a control
// by its name in the control tables, answering a message box, and the result file
// each check writes a line to. Header-only, shared by the window test programs.
// clang-format off
#include <windows.h>
// clang-format on

#include <fstream>
#include <optional>
#include <string>

#include "presenter/main_window_controls.h"
#include "win/win_form_controls.h"
#include "win_process.h"

namespace quilvane::winprocess {

// Waits up to ten seconds for such a window.
inline HWND WaitForWindow(DWORD process, const wchar_t* windowClass, const wchar_t* text = nullptr) {
  for (int i = 0; i < 100; ++i) {
    if (HWND window = FindProcessWindow(process, windowClass, text)) {
      return window;
    }
    Sleep(100);
  }
  return nullptr;
}

// The control of a window by its name in the control tables.
inline HWND Control(HWND window, const std::string& name) {
  std::optional<int> id = MainControlIdOf(name);
  if (!id) {
    id = FormControlId(name);
  }
  return id ? GetDlgItem(window, *id) : nullptr;
}

// Answers a message box with OK (or its only button).
inline void AnswerBox(HWND box) {
  SendMessageW(GetDlgItem(box, IDOK) != nullptr ? GetDlgItem(box, IDOK) : GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
}

// The result file: one line per check, "ok ..." or "FAIL ...", "done" at the end.
class Checks {
 public:
  explicit Checks(const wchar_t* file) : m_out(file) {}
  void Check(bool good, const std::string& what) {
    m_out << (good ? "ok " : "FAIL ") << what << '\n' << std::flush;
    m_failed = m_failed || !good;
  }
  void Note(const std::string& what) { m_out << "note " << what << '\n' << std::flush; }
  void Done() { m_out << "done\n" << std::flush; }
  bool Failed() const { return m_failed; }

 private:
  std::ofstream m_out;
  bool m_failed = false;
};

}  // namespace quilvane::winprocess
