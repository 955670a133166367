// quilvane-window-driver: drives the real Quilvane.exe windows from outside, as a
// pilot's clicks would, finding every control by its ID in the program's control
// tables. First run, without a simulator: the key lock and its "Release keylock?"
// question (No keeps the lock, Yes releases it), the settings window's user name and
// "Keep main window on top", saved with "Save settings" into the run's settings file
// and put into effect on the main window; the main window moved and closed keeps its
// place. Second run, beside the stand-in simulator parked with bad realism settings:
// the main window reopens at that place, the realism warning is dismissed for good
// with "Don't show again", the "Realism" lamp is painted red on the screen, and "Test a
// validation" tells a matching Validation-ID from a changed one.
//
//   quilvane-window-driver RESULT SETTINGS_FILE "PROGRAM COMMAND LINE" "SIM COMMAND LINE"
//
// Each check writes "ok ..." or "FAIL ..." to the result file, which ends with "done".
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "records/cls_validate.h"
#include "records/validate_test_model.h"

#include "win/win_form_controls.h"
#include "presenter/main_window_controls.h"
#include "win_process.h"

namespace {

using namespace quilvane;
using namespace quilvane::winprocess;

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
  std::optional<int> id = MainControlIdOf(name);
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

// Closes the main window as the close box would and waits for the program to end.
void CloseProgram(const PROCESS_INFORMATION& program, HWND main, Checks& checks) {
  if (main != nullptr) {
    PostMessageW(main, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(program.hProcess, 15000) != WAIT_OBJECT_0) {
    checks.Check(false, "the program closed");
    TerminateProcess(program.hProcess, 1);
  }
  CloseHandle(program.hThread);
  CloseHandle(program.hProcess);
}

// Presses a button whose handler opens a modal box and answers the box that comes with
// `text` by its OK button; true when it came.
bool ExpectMessage(DWORD process, HWND button, const std::string& text, Checks& checks) {
  PostMessageW(button, BM_CLICK, 0, 0);
  const std::wstring wide(text.begin(), text.end());
  HWND box = WaitForWindow(process, L"#32770", wide.c_str());
  checks.Check(box != nullptr, "the message \"" + text + "\" appeared");
  if (box != nullptr) {
    SendMessageW(GetDlgItem(box, IDOK) != nullptr ? GetDlgItem(box, IDOK) : GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
    Sleep(300);
  }
  return box != nullptr;
}

// Where the main window's client area begins on the screen.
POINT ClientOrigin(HWND window) {
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return origin;
}

// The client area's corner of the main window as the first run left it.
POINT clientOrigin{-1, -1};

// The first run, without a simulator.
void RunWithoutSimulator(const std::wstring& programLine, const std::wstring& settingsFile, Checks& checks) {
  PROCESS_INFORMATION program{};
  if (!Start(programLine, nullptr, program)) {
    checks.Check(false, "the program started");
    return;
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
    // Where the pilot drags the main window, it is found again at the next start.
    SetWindowPos(main, nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    clientOrigin = ClientOrigin(main);
  }
  CloseProgram(program, main, checks);
  checks.Check(SettingsText(settingsFile, L"Windows", L"Left$frmMain") == std::to_wstring(clientOrigin.x) &&
                   SettingsText(settingsFile, L"Windows", L"TopfrmMain") == std::to_wstring(clientOrigin.y),
               "the main window's place (its client area's corner) is saved when it closes (" +
                   Narrowed(SettingsText(settingsFile, L"Windows", L"Left$frmMain")) + ", " +
                   Narrowed(SettingsText(settingsFile, L"Windows", L"TopfrmMain")) + ")");
}

// The colour on the screen just inside a control's left edge, beside its centred text.
COLORREF ScreenColourOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, rect.left + 3, (rect.top + rect.bottom) / 2);
  ReleaseDC(nullptr, screen);
  return colour;
}

// With the realism settings broken, the "Realism" lamp shows red on the screen and a
// kept rule's lamp green (what is painted, not what the model holds).
void CheckLampColours(HWND main, Checks& checks) {
  Sleep(1500);  // a cycle or two after the warning
  HWND realism = nullptr;
  HWND weather = nullptr;
  for (int i = 0; i < 8; ++i) {
    HWND lamp = Control(main, "lblGState_" + std::to_string(i));
    realism = TextOf(lamp) == L"Realism" ? lamp : realism;
    weather = TextOf(lamp) == L"Real-WX" ? lamp : weather;
  }
  checks.Check(realism != nullptr && weather != nullptr, "the lamps \"Realism\" and \"Real-WX\" are there");
  if (realism == nullptr || weather == nullptr) {
    return;
  }
  const COLORREF red = ScreenColourOf(realism);
  const COLORREF green = ScreenColourOf(weather);
  const auto describe = [](COLORREF c) {
    return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," + std::to_string(GetBValue(c));
  };
  checks.Check(GetRValue(red) > 200 && GetGValue(red) < 80 && GetBValue(red) < 80,
               "the \"Realism\" lamp is painted red (" + describe(red) + ")");
  checks.Check(GetGValue(green) > 200 && GetRValue(green) < 80 && GetBValue(green) < 80,
               "the \"Real-WX\" lamp is painted green (" + describe(green) + ")");
}

// Fills "Test a validation" with a leg's values and its ID, and asks the window.
void TestValidation(DWORD process, HWND main, Checks& checks) {
  PostMessageW(Control(main, "cmdSettings"), BM_CLICK, 0, 0);
  HWND settings = WaitForWindow(process, L"Quilvane_frmSettings");
  checks.Check(settings != nullptr, "the settings window opened again");
  if (settings == nullptr) {
    return;
  }
  PostMessageW(Control(settings, "cmdValidTest"), BM_CLICK, 0, 0);
  HWND window = WaitForWindow(process, L"Quilvane_frmValidateTest");
  checks.Check(window != nullptr, "\"Test a validation\" opens its window");
  if (window != nullptr) {
    checks.Check(
        TextOf(window) == std::wstring(kValidateTestCaption, kValidateTestCaption + std::strlen(kValidateTestCaption)),
        "its caption");
    // A leg's nine values as its flight log prints them, and the ID they give.
    clsValidate leg;
    leg.TO_SysTime = "13/12/2026 05:55:09";
    leg.TO_Location = "N47\xC2\xB0 27.482' / E8\xC2\xB0 32.885'";
    leg.LD_SysTime = "13/12/2026 05:57:54";
    leg.LD_Location = "N47\xC2\xB0 23.802' / E8\xC2\xB0 39.085'";
    leg.ER_MaxGS = "216.0 kts / 167.4 kts";
    leg.ER_Aircraft = "[T2] Beech King Air 350";
    leg.ER_MaxAlt = "2488 ft";
    leg.SU_Distance = "5.6 nm";
    leg.SU_Valid = "not valid! (errors: 1)";
    const std::string id = leg.GenerateID();
    const std::string values[] = {leg.TO_SysTime,
                                  leg.TO_Location,
                                  leg.LD_SysTime,
                                  leg.LD_Location,
                                  leg.ER_MaxGS,
                                  leg.ER_Aircraft,
                                  leg.ER_MaxAlt,
                                  leg.SU_Distance,
                                  leg.SU_Valid,
                                  id,
                                  "1"};
    const auto& fields = ValidateTestFields();
    for (std::size_t i = 0; i < fields.size() && i < std::size(values); ++i) {
      const int length = MultiByteToWideChar(CP_UTF8, 0, values[i].c_str(), -1, nullptr, 0);
      std::vector<wchar_t> text(static_cast<std::size_t>(length));
      MultiByteToWideChar(CP_UTF8, 0, values[i].c_str(), -1, text.data(), length);
      SendMessageW(Control(window, std::string("txt") + fields[i].name), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(text.data()));
    }
    ExpectMessage(process, Control(window, "cmdTest"), kValidateMatchMessage, checks);
    // One digit changed in the distance, and the same ID no longer matches.
    SendMessageW(Control(window, "txtSU_Distance"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"5.7 nm"));
    ExpectMessage(process, Control(window, "cmdTest"), kValidateMismatchMessage, checks);
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  PostMessageW(Control(settings, "cmdAbort"), BM_CLICK, 0, 0);
  Sleep(300);
}

// The second run, beside the simulator.
void RunBesideSimulator(const std::wstring& programLine, const std::wstring& simLine, const std::wstring& settingsFile,
                        Checks& checks) {
  PROCESS_INFORMATION sim{};
  if (!Start(simLine, nullptr, sim)) {
    checks.Check(false, "the simulator started");
    return;
  }
  HWND simWindow = WaitForSimulatorWindow(sim, 15);
  checks.Check(simWindow != nullptr, "the simulator's window opened");
  PROCESS_INFORMATION program{};
  if (simWindow != nullptr && Start(programLine, nullptr, program)) {
    const DWORD process = program.dwProcessId;
    HWND main = WaitForWindow(process, L"QuilvaneMain");
    checks.Check(main != nullptr, "the main window opened beside the simulator");
    if (main != nullptr) {
      const POINT origin = ClientOrigin(main);
      checks.Check(origin.x == clientOrigin.x && origin.y == clientOrigin.y,
                   "it reopened where it was closed (" + std::to_string(origin.x) + ", " + std::to_string(origin.y) +
                       ")");
    }
    HWND warning = WaitForWindow(process, L"Quilvane_frmWarn");
    checks.Check(warning != nullptr, "bad realism settings bring the warning");
    if (warning != nullptr) {
      checks.Check(TextOf(warning) == L"Possibly incorrect reality-settings",
                   "its caption is \"Possibly incorrect reality-settings\" (" + Narrowed(TextOf(warning)) + ")");
      checks.Check(!TextOf(Control(warning, "lblWarning")).empty(), "it explains the warning");
      SendMessageW(Control(warning, "chkDontShow"), BM_CLICK, 0, 0);
      SendMessageW(Control(warning, "cmdOK"), BM_CLICK, 0, 0);
      Sleep(300);
      checks.Check(!IsWindow(warning), "OK closes the warning");
      checks.Check(SettingsText(settingsFile, L"Settings", L"WarnRealism") == L"0",
                   "\"Don't show again\" is saved (WarnRealism=" +
                       Narrowed(SettingsText(settingsFile, L"Settings", L"WarnRealism")) + ")");
      Sleep(2500);  // further cycles with the same settings
      checks.Check(FindProcessWindow(process, L"Quilvane_frmWarn") == nullptr, "the warning does not come back");
    }
    if (main != nullptr) {
      CheckLampColours(main, checks);
      TestValidation(process, main, checks);
    }
    CloseProgram(program, main, checks);
  } else if (simWindow != nullptr) {
    checks.Check(false, "the program started beside the simulator");
  }
  CloseSimulator(sim, simWindow);
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 5) {
    return 2;
  }
  Checks checks(argv[1]);
  const std::wstring settingsFile = argv[2];
  RunWithoutSimulator(argv[3], settingsFile, checks);
  RunBesideSimulator(argv[3], argv[4], settingsFile, checks);
  checks.Done();
  return checks.Failed() ? 1 : 0;
}
