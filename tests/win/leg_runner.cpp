// quilvane-leg-runner: flies one whole leg on Windows (under Wine) without a hand on
// it. It starts the stand-in simulator (its output into a file), waits for the
// simulator's window, starts the program, waits for the program to end on its own
// (it closes itself once the leg's reports are written), then closes the simulator.
// What happened goes into a result file, because under a Wine virtual desktop the
// runner's own exit code and console are out of reach of the calling script.
//
//   quilvane-leg-runner RESULT SIM_LOG TIMEOUT_SECONDS "SIM COMMAND LINE" "PROGRAM COMMAND LINE"
//
// The result file holds "key value" lines and ends with the line "done".
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <string>

#include "win_process.h"

namespace {

using namespace quilvane::winprocess;

// Waits for a process; its exit code, or -1 when it had to be ended after `milliseconds`.
long WaitOrEnd(const PROCESS_INFORMATION& process, DWORD milliseconds) {
  if (WaitForSingleObject(process.hProcess, milliseconds) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 5000);
    return -1;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  return static_cast<long>(code);
}

}  // namespace

int main() {
  // The words as Windows passed them, so that paths keep every letter.
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 6) {
    std::fprintf(stderr, "usage: quilvane-leg-runner RESULT SIM_LOG TIMEOUT_SECONDS SIM_COMMAND PROGRAM_COMMAND\n");
    return 2;
  }
  std::ofstream result(argv[1]);
  const auto report = [&](const std::string& key, const std::string& value) {
    result << key << ' ' << value << '\n' << std::flush;
  };
  const DWORD timeoutMs = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)) * 1000;

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE simLog = CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  PROCESS_INFORMATION sim{};
  if (simLog == INVALID_HANDLE_VALUE || !Start(argv[4], simLog, sim)) {
    report("failed", "the simulator did not start");
    result << "done\n";
    return 1;
  }
  // The simulator's window appears once its files are written and it serves the link.
  HWND simWindow = WaitForSimulatorWindow(sim, 30);
  if (simWindow == nullptr) {
    report("failed", "the simulator showed no window");
    report("simulator-exit", std::to_string(WaitOrEnd(sim, 0)));
    result << "done\n";
    return 1;
  }

  const auto started = std::chrono::steady_clock::now();
  PROCESS_INFORMATION program{};
  if (!Start(argv[5], nullptr, program)) {
    report("failed", "the program did not start");
  } else {
    const long code = WaitOrEnd(program, timeoutMs);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report("program-exit", code < 0 ? std::string("timeout") : std::to_string(code));
    report("program-seconds", std::to_string(static_cast<int>(seconds)));
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
  }

  // The simulator ends when its window closes.
  PostMessageW(simWindow, WM_CLOSE, 0, 0);
  report("simulator-exit", std::to_string(WaitOrEnd(sim, 10000)));
  CloseHandle(sim.hThread);
  CloseHandle(sim.hProcess);
  CloseHandle(simLog);
  result << "done\n";
  return 0;
}
