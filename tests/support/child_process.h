#pragma once

// A program started by a process test: standard input on a pipe the test types
// into, standard output and error in files beside `output`.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quilvane::testing {

// Polls `condition` every 100 ms until it holds or `deadline` passed; its last answer.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

// A whole file's bytes ("" when it cannot be read).
inline std::string ReadAllBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A child process with a pipe on its standard input and its output in files.
class ChildProcess {
 public:
  // Starts `args[0]` with the test's environment plus `extraEnvironment`.
  ChildProcess(std::vector<std::string> args, const std::vector<std::string>& extraEnvironment,
               std::filesystem::path output)
      : m_output(std::move(output)) {
    std::vector<char*> argv;
    for (std::string& a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** v = environ; *v != nullptr; ++v) {
      environment.emplace_back(*v);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (std::string& v : environment) {
      envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    int ends[2];
    if (pipe(ends) != 0) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    const std::string out = m_output.string() + ".out";
    const std::string err = m_output.string() + ".err";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
      m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    m_input = ends[1];
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      if (Wait(std::chrono::seconds(10)) < 0) {
        Kill();
      }
    }
    if (m_input >= 0) {
      close(m_input);
    }
  }

  // True when the program was started.
  bool Started() const { return m_pid > 0; }

  // Types a line on its standard input.
  void Type(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(m_input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // Sends it a signal (SIGSTOP freezes it as a hung program, SIGCONT thaws it).
  void Signal(int number) {
    if (m_pid > 0) {
      kill(m_pid, number);
    }
  }

  // Ends it at once, as a crash or a pulled plug would (SIGKILL), and reaps it.
  void Kill() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
      m_pid = -1;
    }
  }

  // The exit code, or -1 while it still runs at the deadline.
  int Wait(std::chrono::seconds deadline) {
    int status = 0;
    if (!WaitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, deadline)) {
      return -1;
    }
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // What it wrote to standard output and to standard error so far.
  std::string Out() const { return ReadAllBytes(m_output.string() + ".out"); }
  std::string Err() const { return ReadAllBytes(m_output.string() + ".err"); }

 private:
  std::filesystem::path m_output;
  pid_t m_pid = -1;
  int m_input = -1;
};

}  // namespace quilvane::testing
