// quilvane-window-driver: drives the real Quilvane.exe windows from outside, as a
// pilot's clicks would, finding every control by its ID in the program's control
// tables. First run, without a simulator: the key lock and its "Release keylock?"
// question (No keeps the lock, Yes releases it), the settings window's user name and
// "Keep main window on top", saved with "Save settings" into the run's settings file
// and put into effect on the main window; a message box from the settings window over
// it; the buttons' tool-tips; the end of the Windows session under the key lock runs
// the shut-down steps and the window keeps its place. Second run, beside the stand-in
// simulator parked with bad realism settings: the main window reopens at that place,
// the realism warning is dismissed for good with "Don't show again", the "Realism" lamp
// is painted red on the screen on a lighter frame, every lamp's tool-tip, the status
// rows (the title with "&" and markup as it is, each text within its control), "Test a
// validation" tells a matching Validation-ID from a changed one, and a lost link leaves
// nothing of the lamp panels. Third run, the warning switched on again: it holds the
// main window, and closing that window under it ends the program.
//
//   quilvane-window-driver RESULT SETTINGS_FILE "PROGRAM COMMAND LINE" "SIM COMMAND LINE"
//
// Each check writes "ok ..." or "FAIL ..." to the result file, which ends with "done".
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "records/cls_validate.h"
#include "records/validate_test_model.h"

#include "win_process.h"
#include "window_driving.h"
#include "window_probe.h"

namespace {

using namespace quilvane;
using namespace quilvane::winprocess;

// A value of the program's settings file (a run with --folder keeps them there).
std::wstring SettingsText(const std::wstring& file, const wchar_t* section, const wchar_t* name) {
  wchar_t buffer[256] = {};
  GetPrivateProfileStringW(section, name, L"(missing)", buffer, 256, file.c_str());
  return buffer;
}

std::string Narrowed(const std::wstring& text) {
  return std::string(text.begin(), text.end());  // the texts checked here are ASCII
}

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

// Waits up to fifteen seconds for the program to end, then ends it; true when it ended by itself.
bool WaitForExit(PROCESS_INFORMATION& program) {
  const bool ended = WaitForSingleObject(program.hProcess, 15000) == WAIT_OBJECT_0;
  if (!ended) {
    TerminateProcess(program.hProcess, 1);
  }
  CloseHandle(program.hThread);
  CloseHandle(program.hProcess);
  return ended;
}

// The last line of the run's system log (in the only day folder under OUTPUT).
std::string LastSystemLogLine(const std::wstring& settingsFile) {
  const std::wstring output = settingsFile.substr(0, settingsFile.find_last_of(L"\\/")) + L"\\OUTPUT\\";
  WIN32_FIND_DATAW day{};
  HANDLE search = FindFirstFileW((output + L"2*").c_str(), &day);
  if (search == INVALID_HANDLE_VALUE) {
    return {};
  }
  FindClose(search);
  std::ifstream log(std::filesystem::path(output + day.cFileName + L"\\SystemLog.TXT"));
  std::string line;
  std::string last;
  while (std::getline(log, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (!line.empty()) {
      last = line;
    }
  }
  // "dd.MM.yyyy HH:mm:ss  text"
  return last.size() > 21 ? last.substr(21) : last;
}

// The tool-tips the Parts give the main window's buttons and lamps, every one present.
void CheckToolTips(HWND main, bool lamps, Checks& checks) {
  const std::map<int, std::wstring> tips = ToolTipsOf(main);
  const std::pair<const char*, const wchar_t*> buttons[] = {
      {"cmdKeyLock", L"Enable or disable key lock: make sure you don't press something on accident"},
      {"cmdSettings", L"Show program settings"},
      {"cmdSet_0", L"Sync UTC in FS to real UTC (just time, keep date)"},
      {"cmdSet_1", L"Sync UTC in FS to real UTC (time + date)"}};
  for (const auto& [name, text] : buttons) {
    const auto tip = tips.find(GetDlgCtrlID(Control(main, name)));
    checks.Check(tip != tips.end() && tip->second == text, std::string("the tool-tip of ") + name);
  }
  if (!lamps) {
    return;
  }
  int withTips = 0;
  for (const char* frame : {"lblGState_", "lblEState_"}) {
    for (int i = 0; i < 9; ++i) {
      HWND lamp = Control(main, frame + std::to_string(i));
      const auto tip = lamp != nullptr ? tips.find(GetDlgCtrlID(lamp)) : tips.end();
      withTips += tip != tips.end() && !tip->second.empty() ? 1 : 0;
    }
  }
  // Every lamp but "GS<5kts", which has none.
  checks.Check(withTips == 15, "15 lamps have their tool-tips (" + std::to_string(withTips) + ")");
}

// Presses a button whose handler opens a modal box and answers the box that comes with
// `text` by its OK button; true when it came.
bool ExpectMessage(DWORD process, HWND button, const std::string& text, Checks& checks) {
  PostMessageW(button, BM_CLICK, 0, 0);
  const std::wstring wide(text.begin(), text.end());
  HWND box = WaitForWindow(process, L"#32770", wide.c_str());
  checks.Check(box != nullptr, "the message \"" + text + "\" appeared");
  if (box != nullptr) {
    AnswerBox(box);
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
    AnswerBox(box);
    Sleep(300);
  }
  if (main != nullptr) {
    CheckToolTips(main, false, checks);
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
      // A message from the settings window comes up in front of it, not behind.
      SendMessageW(Control(settings, "txtServer"), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(L"http://127.0.0.1:9/trackhub/frmLogin.aspx"));
      PostMessageW(Control(settings, "cmdTestLogin"), BM_CLICK, 0, 0);
      HWND box = WaitForWindow(process, L"#32770");
      checks.Check(box != nullptr && GetWindow(box, GW_OWNER) == settings,
                   "the login test's answer stands over the settings window");
      if (box != nullptr) {
        AnswerBox(box);
        Sleep(300);
      }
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
    // Windows ends its session with the key lock on: the shut-down steps run all the same.
    SendMessageW(Control(main, "cmdKeyLock"), BM_CLICK, 0, 0);
    SendMessageW(main, WM_QUERYENDSESSION, 0, 0);
    SendMessageW(main, WM_ENDSESSION, TRUE, 0);
    checks.Check(WaitForExit(program), "the end of the Windows session ends the program");
    checks.Check(LastSystemLogLine(settingsFile) == "Quilvane.EXE closed.",
                 "its closing line is logged (" + LastSystemLogLine(settingsFile) + ")");
  } else {
    CloseProgram(program, main, checks);
  }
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
  // The frame behind a red lamp is never the lamp's own red: the lamp stays visible.
  RECT lamp{};
  GetWindowRect(realism, &lamp);
  HDC screen = GetDC(nullptr);
  const COLORREF beside = GetPixel(screen, lamp.right + 3, (lamp.top + lamp.bottom) / 2);
  ReleaseDC(nullptr, screen);
  checks.Check(beside != red && GetGValue(beside) > 100,
               "the frame beside the red lamp is lighter than it (" + describe(beside) + ")");
}

// The status rows: text from the simulator shown as it is, every row's text within its
// control in the program's font, the maxima two lines high.
void CheckStatusRows(HWND main, Checks& checks) {
  const std::wstring title = TextOf(Control(main, "lblStat_1"));
  checks.Check(title.rfind(L"Learjet 45 & Co <u>N45</u>", 0) == 0,
               "the aircraft's title as it is (" + Narrowed(title) + ")");
  for (int row = 0; row < 7; ++row) {
    HWND value = Control(main, "lblStat_" + std::to_string(row));
    checks.Check((GetWindowLongPtrW(value, GWL_STYLE) & SS_NOPREFIX) != 0,
                 "lblStat_" + std::to_string(row) + " shows an \"&\" as it is");
    RECT area{};
    GetClientRect(value, &area);
    const SIZE text = TextExtent(TextOf(value), kMainFontFace, kMainFontPixels);
    checks.Check(text.cx <= area.right && text.cy <= area.bottom,
                 "lblStat_" + std::to_string(row) + " holds its text (" + std::to_string(text.cx) + "x" +
                     std::to_string(text.cy) + " in " + std::to_string(area.right) + "x" + std::to_string(area.bottom) +
                     ")");
  }
  checks.Check(TextOf(Control(main, "lblStat_2")).find(L"\r\nmax Alt: ") != std::wstring::npos,
               "the maxima take two lines");
}

// The link is lost: the not-connected look, with nothing left of the lamp panels.
void LoseTheLink(DWORD process, const PROCESS_INFORMATION& sim, HWND simWindow, HWND main, Checks& checks) {
  CloseSimulator(sim, simWindow);
  for (int i = 0; i < 100 && !IsWindowVisible(Control(main, "cmdConnect")); ++i) {
    if (HWND box = FindProcessWindow(process, L"#32770")) {
      AnswerBox(box);
    }
    Sleep(100);
  }
  checks.Check(IsWindowVisible(Control(main, "cmdConnect")) != FALSE, "a lost link shows \"Connect\"");
  Sleep(500);
  RECT frame{};
  GetWindowRect(Control(main, "fraGround"), &frame);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  HDC screen = GetDC(nullptr);
  int other = 0;
  for (int y = frame.top + 2; y < frame.bottom - 2; y += 7) {
    for (int x = frame.left + 2; x < frame.right - 2; x += 7) {
      other += GetPixel(screen, x, y) != face ? 1 : 0;
    }
  }
  ReleaseDC(nullptr, screen);
  checks.Check(other == 0, "where the lamps were is the window's own face (" + std::to_string(other) +
                               " points of another colour)");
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
      checks.Check(
          origin.x == clientOrigin.x && origin.y == clientOrigin.y,
          "it reopened where it was closed (" + std::to_string(origin.x) + ", " + std::to_string(origin.y) + ")");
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
      CheckToolTips(main, true, checks);
      CheckStatusRows(main, checks);
      TestValidation(process, main, checks);
      LoseTheLink(process, sim, simWindow, main, checks);
      simWindow = nullptr;
    }
    CloseProgram(program, main, checks);
  } else if (simWindow != nullptr) {
    checks.Check(false, "the program started beside the simulator");
  }
  if (simWindow != nullptr) {
    CloseSimulator(sim, simWindow);
  }
}

// The third run, beside the simulator with the warning switched on again: the warning
// holds the program's windows, and closing the main window under it ends the program.
void CloseUnderTheWarning(const std::wstring& programLine, const std::wstring& simLine,
                          const std::wstring& settingsFile, Checks& checks) {
  WritePrivateProfileStringW(L"Settings", L"WarnRealism", L"1", settingsFile.c_str());
  PROCESS_INFORMATION sim{};
  if (!Start(simLine, nullptr, sim)) {
    checks.Check(false, "the simulator started again");
    return;
  }
  HWND simWindow = WaitForSimulatorWindow(sim, 15);
  PROCESS_INFORMATION program{};
  if (simWindow != nullptr && Start(programLine, nullptr, program)) {
    const DWORD process = program.dwProcessId;
    HWND main = WaitForWindow(process, L"QuilvaneMain");
    if (main != nullptr) {
      const POINT origin = ClientOrigin(main);
      checks.Check(origin.x == clientOrigin.x && origin.y == clientOrigin.y,
                   "a third start finds it at the same place (" + std::to_string(origin.x) + ", " +
                       std::to_string(origin.y) + ")");
    }
    HWND warning = WaitForWindow(process, L"Quilvane_frmWarn");
    checks.Check(warning != nullptr, "the warning is back once switched on again");
    if (main != nullptr && warning != nullptr) {
      checks.Check(GetWindow(warning, GW_OWNER) == main, "the warning stands over the main window");
      checks.Check(IsWindowEnabled(main) == FALSE, "the main window takes no input while it shows");
      PostMessageW(main, WM_CLOSE, 0, 0);
      checks.Check(WaitForExit(program), "closing the main window under the warning ends the program");
      checks.Check(LastSystemLogLine(settingsFile) == "Quilvane.EXE closed.",
                   "after its closing line (" + LastSystemLogLine(settingsFile) + ")");
    } else {
      CloseProgram(program, main, checks);
    }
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
  CloseUnderTheWarning(argv[3], argv[4], settingsFile, checks);
  checks.Done();
  return checks.Failed() ? 1 : 0;
}
