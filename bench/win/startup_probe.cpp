// quilvane-startup-probe: times how long Quilvane.exe takes from its start to its first
// painted main window, under Wine, beside a parked stand-in simulator. It starts the
// simulator (its output into a file) and waits for its window; then, STARTS times, it
// starts the program and measures from just before CreateProcess until the window of
// class "QuilvaneMain" is visible and has no update region left (its first WM_PAINT is
// done, and that of its controls), and closes it again with WM_CLOSE. Last it starts the program once more and
// leaves it running, connected and idle, until the file STOP_FILE appears (the calling
// script watches its CPU time meanwhile), closes it and then the simulator.
// What happened goes into a result file, because under a Wine virtual desktop the
// probe's own exit code and console are out of reach of the calling script.
//
//   quilvane-startup-probe RESULT SIM_LOG STARTS STOP_FILE "SIM COMMAND LINE" "PROGRAM COMMAND LINE"
//
// The result file holds "key value" lines: "start-ms N" per start, "idle-running PID",
// "failed WHY" when something went wrong, and ends with the line "done".
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <chrono>
#include <cwchar>
#include <fstream>
#include <string>

#include "win_process.h"

namespace {

using namespace quilvane::winprocess;

constexpr DWORD kWindowTimeoutMs = 30000;

// The text of a message box (its static control), as ASCII for the result file.
std::string MessageBoxText(HWND box) {
  wchar_t buffer[512] = {};
  GetWindowTextW(GetDlgItem(box, 0xFFFF), buffer, 512);
  std::string text;
  for (const wchar_t* c = buffer; *c != 0; ++c) {
    text += (*c == L'\n' || *c == L'\r') ? ' ' : (*c < 128 ? static_cast<char>(*c) : '?');
  }
  return text;
}

// Whether the window and every control in it have painted all they were asked to.
bool FullyPainted(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE) != FALSE) return false;
  bool pending = false;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE) != FALSE) {
          *reinterpret_cast<bool*>(data) = true;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&pending));
  return !pending;
}

// Waits for the program's main window to be shown and painted once. Returns the window,
// or null with `why` filled in (a message box came instead, the program ended, too slow).
HWND WaitForFirstPaint(const PROCESS_INFORMATION& program, std::string& why) {
  const auto started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(kWindowTimeoutMs)) {
    if (HWND main = FindProcessWindow(program.dwProcessId, L"QuilvaneMain")) {
      if (FullyPainted(main)) {
        return main;
      }
    }
    // A message box at start-up (e.g. "Cannot connect FSUIPC ..." without a simulator)
    // means the measured start is not the pilot's ordinary one.
    if (HWND box = FindProcessWindow(program.dwProcessId, L"#32770")) {
      why = "message box: " + MessageBoxText(box);
      return nullptr;
    }
    if (WaitForSingleObject(program.hProcess, 1) == WAIT_OBJECT_0) {
      why = "the program ended before its window was painted";
      return nullptr;
    }
  }
  why = "no painted main window within 30 s";
  return nullptr;
}

// Closes the program through its main window; ends it when it will not go. The outcome,
// for the result file: "closed", or what kept it open.
std::string Close(const PROCESS_INFORMATION& program, HWND main) {
  std::string outcome = "closed";
  if (main != nullptr) PostMessageW(main, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(program.hProcess, 10000) != WAIT_OBJECT_0) {
    HWND box = FindProcessWindow(program.dwProcessId, L"#32770");
    outcome = box != nullptr ? "asked on closing: " + MessageBoxText(box) : "did not end within 10 s";
    TerminateProcess(program.hProcess, 1);
    WaitForSingleObject(program.hProcess, 5000);
  }
  CloseHandle(program.hThread);
  CloseHandle(program.hProcess);
  return outcome;
}

bool Exists(const wchar_t* file) {
  return GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int main() {
  // The words as Windows passed them, so that paths keep every letter.
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 7) {
    return 2;
  }
  std::ofstream result(argv[1]);
  const auto report = [&](const std::string& key, const std::string& value) {
    result << key << ' ' << value << '\n' << std::flush;
  };
  const auto finish = [&](int code) {
    result << "done\n" << std::flush;
    return code;
  };
  const int starts = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
  const wchar_t* stopFile = argv[4];

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE simLog = CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  PROCESS_INFORMATION sim{};
  if (simLog == INVALID_HANDLE_VALUE || !Start(argv[5], simLog, sim)) {
    report("failed", "the simulator did not start");
    return finish(1);
  }
  HWND simWindow = WaitForSimulatorWindow(sim, 30);
  if (simWindow == nullptr) {
    report("failed", "the simulator showed no window");
    TerminateProcess(sim.hProcess, 1);
    return finish(1);
  }

  bool good = true;
  for (int i = 0; i < starts && good; ++i) {
    PROCESS_INFORMATION program{};
    const auto started = std::chrono::steady_clock::now();
    if (!Start(argv[6], nullptr, program)) {
      report("failed", "the program did not start");
      good = false;
      break;
    }
    std::string why;
    HWND main = WaitForFirstPaint(program, why);
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (main != nullptr) {
      report("start-ms", std::to_string(static_cast<long>(ms + 0.5)));
    } else {
      report("failed", why);
      good = false;
    }
    const std::string closed = Close(program, main);
    if (closed != "closed") {
      report("failed", closed);
      good = false;
    }
  }

  // The idle run: shown, connected, left alone until the script has watched it.
  if (good) {
    PROCESS_INFORMATION program{};
    std::string why;
    HWND main = Start(argv[6], nullptr, program) ? WaitForFirstPaint(program, why) : nullptr;
    if (main == nullptr) {
      report("failed", why.empty() ? "the program did not start" : why);
      good = false;
    } else {
      report("idle-running", std::to_string(program.dwProcessId));
      for (int i = 0; i < 9000 && !Exists(stopFile); ++i) {
        if (WaitForSingleObject(program.hProcess, 100) == WAIT_OBJECT_0) {
          report("failed", "the idle program ended by itself");
          good = false;
          break;
        }
      }
    }
    if (program.hProcess != nullptr) {
      const std::string closed = Close(program, main);
      report("idle-closed", closed);
      good = good && closed == "closed";
    }
  }

  CloseSimulator(sim, simWindow);
  CloseHandle(simLog);
  return finish(good ? 0 : 1);
}
