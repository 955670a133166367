#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "simlink/posix_transport.h"

extern char** environ;

namespace quilvane {

// Runs the quilvane-sim program in a private runtime folder for one test.
class SimProcess {
 public:
  explicit SimProcess(std::filesystem::path folder) : m_folder(std::move(folder)) {}
  ~SimProcess() { Kill(SIGTERM); }

  bool Start(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {QUILVANE_SIM_PATH, "--runtime-dir", m_folder.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Not our stderr: an orphaned simulator must not hold the test runner's pipe open.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      m_pid = -1;
      return false;
    }
    // Ready once its socket answers; a loaded machine may take a while to start it.
    for (int i = 0; i < 1000; ++i) {
      PosixTransport probe(m_folder);
      if (probe.FindServer() != ServerFind::None) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Ends the program with `signal`, and for good if it has not ended five seconds later.
  void Kill(int signal) {
    if (m_pid <= 0) {
      return;
    }
    kill(m_pid, signal);
    int status = 0;
    for (int i = 0; i < 500 && waitpid(m_pid, &status, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
  }

  // True while the program runs.
  bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

  // The program's process id (-1 when not running).
  pid_t Pid() const { return m_pid; }

 private:
  std::filesystem::path m_folder;
  pid_t m_pid = -1;
};

}  // namespace quilvane
