// quilvane-window-driver: drives the real Quilvane.exe windows from outside, as a
// pilot's clicks would, finding every control by its ID in the program's control
// tables: the key lock and its "Release keylock?" question (No keeps the lock, Yes
// releases it), then the settings window's user name and "Keep main window on top",
// saved with "Save settings" into the run's settings file and put into effect on the main window.
//
//   quilvane-window-driver RESULT SETTINGS_FILE "PROGRAM COMMAND LINE"
//
// Each check writes "ok ..." or "FAIL ..." to the result file, which ends with "done".
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <fstream>
#include <string>

#include "win/win_form_controls.h"
#include "win/win_main_controls.h"

namespace {

using namespace quilvane;

// A window's text, read with WM_GETTEXT as any other program would.
std::wstring TextOf(HWND window) {
  wchar_t buffer[512] = {};
  SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

struct Search {
  DWORD process;
  const wchar_t* windowClass;
  const wchar_t* text;  // a message box's text, or null for any window of the class
  HWND found;
};

// A visible top-level window of that class belonging to the process (a message box
// with that text when `text` is given), or null.
HWND FindProcessWindow(DWORD process, const wchar_t* windowClass, const wchar_t* text = nullptr) {
  Search search{process, windowClass, text, nullptr};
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

// Waits up to ten seconds for such a window.
HWND WaitForWindow(DWORD process, const wchar_t* windowClass, const wchar_t* text = nullptr) {
  for (int i = 0; i < 100; ++i) {
    if (HWND window = FindProcessWindow(process, windowClass, text)) {
      return window;
    }
    Sleep(100);
  }
  return nullptr;
}

// The control of a window by its name in the control tables.
HWND Control(HWND window, const std::string& name) {
  std::optional<int> id = MainControlId(name);
  if (!id) {
    id = FormControlId(name);
  }
  return id ? GetDlgItem(window, *id) : nullptr;
}

// A value of the program's settings file (a run with --folder keeps them there).
std::wstring SettingsText(const std::wstring& file, const wchar_t* section, const wchar_t* name) {
  wchar_t buffer[256] = {};
  GetPrivateProfileStringW(section, name, L"(missing)", buffer, 256, file.c_str());
  return buffer;
}

std::string Narrowed(const std::wstring& text) {
  return std::string(text.begin(), text.end());  // the texts checked here are ASCII
}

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

// Answers the key-lock question with the button `answer` (IDYES or IDNO); true when
// the question came with the expected text.
bool AnswerKeyLockQuestion(DWORD process, HWND main, int answer, Checks& checks) {
  PostMessageW(Control(main, "cmdKeyLock"), BM_CLICK, 0, 0);  // the question is modal: do not wait
  HWND box = WaitForWindow(process, L"#32770", L"Release keylock?");
  checks.Check(box != nullptr, "the question \"Release keylock?\" appeared");
  if (box == nullptr) {
    return false;
  }
  checks.Check(GetDlgItem(box, IDYES) != nullptr && GetDlgItem(box, IDNO) != nullptr, "it offers Yes and No");
  SendMessageW(GetDlgItem(box, answer), BM_CLICK, 0, 0);
  for (int i = 0; i < 50 && IsWindow(box); ++i) {
    Sleep(100);
  }
  checks.Check(!IsWindow(box), "the question closed on its answer");
  Sleep(300);  // the click's handler repaints the main window
  return true;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 4) {
    return 2;
  }
  Checks checks(argv[1]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION program{};
  const std::wstring settingsFile = argv[2];
  std::wstring commandLine = argv[3];
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &program)) {
    checks.Check(false, "the program started");
    checks.Done();
    return 1;
  }
  const DWORD process = program.dwProcessId;
  HWND main = WaitForWindow(process, L"QuilvaneMain");
  checks.Check(main != nullptr, "the main window opened");
  // With no simulator running the program says so in a box at start-up; OK it away.
  if (HWND box = WaitForWindow(process, L"#32770")) {
    checks.Check(TextOf(GetDlgItem(box, 0xFFFF)).find(L"Cannot connect FSUIPC") == 0,
                 "start-up without a simulator says \"Cannot connect FSUIPC ...\"");
    SendMessageW(GetDlgItem(box, IDOK) != nullptr ? GetDlgItem(box, IDOK) : GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
    Sleep(300);
  }
  if (main != nullptr) {
    HWND settingsButton = Control(main, "cmdSettings");
    checks.Check(IsWindowEnabled(settingsButton) != FALSE, "\"Settings\" is enabled before the key lock");
    SendMessageW(Control(main, "cmdKeyLock"), BM_CLICK, 0, 0);
    checks.Check(IsWindowEnabled(settingsButton) == FALSE, "the key lock disables \"Settings\"");
    AnswerKeyLockQuestion(process, main, IDNO, checks);
    checks.Check(IsWindowEnabled(settingsButton) == FALSE, "No keeps the key lock");
    AnswerKeyLockQuestion(process, main, IDYES, checks);
    checks.Check(IsWindowEnabled(settingsButton) != FALSE, "Yes releases the key lock");

    PostMessageW(settingsButton, BM_CLICK, 0, 0);
    HWND settings = WaitForWindow(process, L"Quilvane_frmSettings");
    checks.Check(settings != nullptr, "\"Settings\" opens the settings window");
    if (settings != nullptr) {
      checks.Check(TextOf(settings) == L"Settings", "the settings window's caption");
      checks.Check(TextOf(Control(settings, "cmdSave")) == L"Save settings", "cmdSave reads \"Save settings\"");
      const std::wstring user = L"window-test-" + std::to_wstring(GetTickCount() % 100000);
      SendMessageW(Control(settings, "txtUsername"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(user.c_str()));
      HWND keepOnTop = Control(settings, "chkKeepOnTop");
      const bool wasOnTop = SendMessageW(keepOnTop, BM_GETCHECK, 0, 0) == BST_CHECKED;
      SendMessageW(keepOnTop, BM_CLICK, 0, 0);
      SendMessageW(Control(settings, "cmdSave"), BM_CLICK, 0, 0);
      Sleep(300);
      checks.Check(!IsWindow(settings), "\"Save settings\" closes the window");
      const std::wstring savedUser = SettingsText(settingsFile, L"Settings", L"Username");
      checks.Check(savedUser == user, "the user name is saved in the settings file (" + Narrowed(savedUser) + ")");
      checks.Check(SettingsText(settingsFile, L"Settings", L"KeepOnTop") == (wasOnTop ? L"0" : L"1"),
                   "KeepOnTop is saved as toggled");
      const bool topmost = (GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      checks.Check(topmost == !wasOnTop, std::string("the main window's stacking follows (now ") +
                                             (topmost ? "topmost" : "not topmost") + ")");
      // The window's place is saved under its own name when it closes.
      checks.Check(SettingsText(settingsFile, L"Windows", L"TopfrmSettings") != L"(missing)",
                   "the settings window's place is saved");
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(program.hProcess, 15000) != WAIT_OBJECT_0) {
    checks.Check(false, "the program closed");
    TerminateProcess(program.hProcess, 1);
  }
  CloseHandle(program.hThread);
  CloseHandle(program.hProcess);
  checks.Done();
  return checks.Failed() ? 1 : 0;
}
