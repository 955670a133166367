// quilvane-window-conformance: plays the main window's conformance scenarios
// (tests/conformance/main_window_scenarios.h) against the real Quilvane.exe from
// outside: the program started afresh for each, the stand-in simulator started and
// closed as the steps say, every control found by its ID and its visibility, state and
// text read back, as the Qt runner reads its widgets.
//
//   quilvane-window-conformance RESULT WORK "PROGRAM COMMAND LINE" SIM_EXE AIRPORTS
//
// The parked aircraft's scenario file is written into WORK from the table's title.
// Each scenario writes "ok ..." or "FAIL ..." to the result file, which ends with "done".
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "conformance/main_window_scenarios.h"
#include "win_process.h"
#include "window_driving.h"

namespace {

using namespace quilvane;
using namespace quilvane::winprocess;
using conformance::Expect;
using conformance::Scenario;
using conformance::Step;

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());  // the table's texts are ASCII
}

std::string Narrow(const std::wstring& text) {
  return std::string(text.begin(), text.end());
}

// One playing of a scenario: the program and the simulator it started.
class Player {
 public:
  // The program's settings (`settingsFile`) say ReduceNoFocus as the scenario wants it.
  Player(std::wstring programLine, std::wstring simLine, std::wstring settingsFile, bool reduceNoFocus)
      : m_programLine(std::move(programLine)),
        m_simLine(std::move(simLine)),
        m_settingsFile(std::move(settingsFile)),
        m_reduceNoFocus(reduceNoFocus) {}
  ~Player() { EndAll(); }

  // Runs one step; false (with the reason) when it could not be done.
  bool Play(Step step, std::string& problem) {
    switch (step) {
      case Step::kStartWithoutSimulator: return StartProgram(false, problem);
      case Step::kStartBesideSimulator: return StartSimulator(problem) && StartProgram(true, problem);
      case Step::kBegin: PostMessageW(Control(m_main, "cmdStart"), BM_CLICK, 0, 0); return Settle();
      case Step::kKeyLockOn: PostMessageW(Control(m_main, "cmdKeyLock"), BM_CLICK, 0, 0); return Settle();
      case Step::kKeyLockKept: return AnswerKeyLock(IDNO, problem);
      case Step::kKeyLockReleased: return AnswerKeyLock(IDYES, problem);
      case Step::kCloseBox:
        PostMessageW(m_main, WM_CLOSE, 0, 0);
        if (HWND box = WaitForBox(20)) {
          AnswerBox(box);
        }
        return Settle();
      case Step::kLoseLink:
        CloseSimulator(m_sim, m_simWindow);
        m_simWindow = nullptr;
        for (int i = 0; i < 100 && !IsWindowVisible(Control(m_main, "cmdConnect")); ++i) {
          if (HWND box = FindProcessWindow(m_program.dwProcessId, L"#32770")) {
            AnswerBox(box);
          }
          Sleep(100);
        }
        return Settle();
      case Step::kReconnect:
        if (!StartSimulator(problem)) {
          return false;
        }
        PostMessageW(Control(m_main, "cmdConnect"), BM_CLICK, 0, 0);
        return Settle();
      case Step::kPointerLeaves: PointerInside(false); return Settle();
      case Step::kPointerComesBack: PointerInside(true); return Settle();
      case Step::kTakeOff: {
        // The parked aircraft leaves the gate by itself a while after the simulator starts.
        HWND start = Control(m_main, "cmdStart");
        for (int i = 0; i < 900 && TextOf(start) != L"En-Route..."; ++i) {
          Sleep(100);
        }
        if (TextOf(start) != L"En-Route...") {
          problem = "no take-off (\"" + Narrow(TextOf(start)) + "\")";
          return false;
        }
        Sleep(3000);  // climbing away
        return true;
      }
    }
    return false;
  }

  // Whether every expectation holds; waits up to eight seconds for the window to get
  // there (a cycle runs every second), then names the first that does not.
  bool Shows(const std::vector<Expect>& expected, std::string& problem) {
    for (int i = 0; i < 80; ++i) {
      problem.clear();
      for (const Expect& e : expected) {
        if (!Holds(e, problem)) {
          break;
        }
      }
      if (problem.empty()) {
        return true;
      }
      Sleep(100);
    }
    return false;
  }

  // Whether the program has ended by itself (waits up to ten seconds).
  bool Ended() { return WaitForSingleObject(m_program.hProcess, 10000) == WAIT_OBJECT_0; }

  void EndAll() {
    if (m_program.hProcess != nullptr) {
      TerminateProcess(m_program.hProcess, 0);
      WaitForSingleObject(m_program.hProcess, 5000);
      CloseHandle(m_program.hThread);
      CloseHandle(m_program.hProcess);
      m_program = {};
    }
    if (m_simWindow != nullptr) {
      CloseSimulator(m_sim, m_simWindow);
      m_simWindow = nullptr;
    }
  }

 private:
  void PointerInside(bool inside) const {
    RECT frame{};
    GetWindowRect(m_main, &frame);
    if (inside) {
      SetCursorPos((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    } else {
      SetCursorPos(frame.right + 150, frame.bottom + 150);
    }
  }

  bool StartSimulator(std::string& problem) {
    if (!Start(m_simLine, nullptr, m_sim) || (m_simWindow = WaitForSimulatorWindow(m_sim, 15)) == nullptr) {
      problem = "the simulator did not start";
      return false;
    }
    return true;
  }

  bool StartProgram(bool besideSimulator, std::string& problem) {
    WritePrivateProfileStringW(L"Settings", L"ReduceNoFocus", m_reduceNoFocus ? L"1" : L"0", m_settingsFile.c_str());
    if (!Start(m_programLine, nullptr, m_program) ||
        (m_main = WaitForWindow(m_program.dwProcessId, L"QuilvaneMain")) == nullptr) {
      problem = "the program did not open its window";
      return false;
    }
    if (!besideSimulator) {
      // "Cannot connect FSUIPC ..." at the first activation.
      if (HWND box = WaitForBox(100)) {
        AnswerBox(box);
      }
      return Settle();
    }
    // The pilot waits for the first cycle: "I have the baton, BEGIN" can be clicked.
    PointerInside(true);
    HWND start = Control(m_main, "cmdStart");
    for (int i = 0; i < 150 && !(IsWindowVisible(start) && IsWindowEnabled(start)); ++i) {
      Sleep(100);
    }
    return Settle();
  }

  bool AnswerKeyLock(int answer, std::string& problem) {
    PostMessageW(Control(m_main, "cmdKeyLock"), BM_CLICK, 0, 0);
    HWND box = WaitForWindow(m_program.dwProcessId, L"#32770", L"Release keylock?");
    if (box == nullptr) {
      problem = "no \"Release keylock?\"";
      return false;
    }
    SendMessageW(GetDlgItem(box, answer), BM_CLICK, 0, 0);
    return Settle();
  }

  HWND WaitForBox(int tenths) {
    for (int i = 0; i < tenths; ++i) {
      if (HWND box = FindProcessWindow(m_program.dwProcessId, L"#32770")) {
        return box;
      }
      Sleep(100);
    }
    return nullptr;
  }

  static bool Settle() {
    Sleep(400);
    return true;
  }

  bool Holds(const Expect& e, std::string& problem) const {
    HWND control = Control(m_main, e.control);
    if (control == nullptr) {
      problem = std::string(e.control) + " is missing";
      return false;
    }
    const bool visible = IsWindowVisible(control) != FALSE;
    std::wstring text = TextOf(control);
    // Buttons show an "&" doubled, so it is not taken for an access key.
    for (std::size_t at = text.find(L"&&"); at != std::wstring::npos; at = text.find(L"&&", at + 1)) {
      text.erase(at, 1);
    }
    if (visible != e.visible) {
      problem = std::string(e.control) + (e.visible ? " is hidden" : " shows");
    } else if (e.visible && (IsWindowEnabled(control) != FALSE) != e.enabled) {
      problem = std::string(e.control) + (e.enabled ? " is disabled" : " is enabled") + " (\"" + Narrow(text) + "\")";
    } else if (e.text != nullptr && text.rfind(Wide(e.text), 0) != 0) {
      problem = std::string(e.control) + " reads \"" + Narrow(text) + "\"";
    }
    return problem.empty();
  }

  std::wstring m_programLine;
  std::wstring m_simLine;
  std::wstring m_settingsFile;
  bool m_reduceNoFocus = false;
  PROCESS_INFORMATION m_program{};
  PROCESS_INFORMATION m_sim{};
  HWND m_simWindow = nullptr;
  HWND m_main = nullptr;
};

// The parked aircraft of the table, ready for a leg at North Island; it stays at the
// gate, or leaves it by itself 25 s after the simulator starts for a take-off.
void WriteParkedScenario(const std::wstring& file, bool takeOff) {
  std::ofstream(std::filesystem::path(file))
      << "sim fs2004\n"
      << "aircraft piston 1 " << conformance::kParkedTitle << "\n"
      << "weight 1800 lb\nfuel 200 lb\nburn 60 lb/h\nmaxspeed 120 kt\n"
      << "from KNZY 26 ft to KSAN 17 ft\ntaxi 15 kt 3 s\nrotate 60 kt\n"
      << "climb 700 fpm 80 kt\ncruise 2000 ft 100 kt\ndescent 500 fpm 90 kt\napproach 70 kt\n"
      << (takeOff ? "start after 25 s\n" : "start enter\n");
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 6) {
    return 2;
  }
  Checks checks(argv[1]);
  const std::wstring work = argv[2];
  const std::wstring scenarioFile = work + L"\\parked.scn";
  const std::wstring simLine = L"\"" + std::wstring(argv[4]) + L"\" --scenario \"" + scenarioFile +
                               L"\" --airports \"" + argv[5] + L"\" --user-appdata";
  for (const Scenario& scenario : conformance::MainWindowScenarios()) {
    WriteParkedScenario(
        scenarioFile, std::find(scenario.steps.begin(), scenario.steps.end(), Step::kTakeOff) != scenario.steps.end());
    Player player(argv[3], simLine, work + L"\\app\\Quilvane.ini", scenario.reduceNoFocus);
    std::string problem;
    bool played = true;
    for (const Step step : scenario.steps) {
      if (!player.Play(step, problem)) {
        played = false;
        break;
      }
    }
    if (played && scenario.programEnds) {
      played = player.Ended();
      problem = played ? "" : "the program did not end";
    } else if (played) {
      played = player.Shows(scenario.expected, problem);
    }
    checks.Check(played, std::string(scenario.name) + (problem.empty() ? "" : ": " + problem));
    player.EndAll();
  }
  checks.Done();
  return checks.Failed() ? 1 : 0;
}
