// The quilvane program itself, unattended and offscreen, against a real
// quilvane-sim over the POSIX link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(100ms);
  }
  return condition();
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A child process with a pipe on its standard input and its output in files.
class Child {
 public:
  Child(std::vector<std::string> args, std::vector<std::string> extraEnvironment, fs::path output)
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
  ~Child() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      if (Wait(10s) < 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
      }
    }
    if (m_input >= 0) {
      close(m_input);
    }
  }
  bool Started() const { return m_pid > 0; }

  void Type(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(m_input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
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

  std::string Out() const { return ReadAll(m_output.string() + ".out"); }
  std::string Err() const { return ReadAll(m_output.string() + ".err"); }

 private:
  fs::path m_output;
  pid_t m_pid = -1;
  int m_input = -1;
};

class AppProcessTest : public ::testing::Test {
 protected:
  AppProcessTest() : m_root(fs::temp_directory_path() / ("quilvane-app-process-" + std::to_string(getpid()))) {
    fs::remove_all(m_root);
    fs::create_directories(m_root / "rt");
    fs::permissions(m_root / "rt", fs::perms::owner_all);
  }
  ~AppProcessTest() override {
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }

  std::vector<std::string> Environment() const {
    return {"XDG_RUNTIME_DIR=" + (m_root / "rt").string(), "XDG_CONFIG_HOME=" + (m_root / "appdata").string(),
            "QT_QPA_PLATFORM=offscreen"};
  }

  // Today's system log of the run (the only day folder, unless the run passed midnight).
  std::vector<std::string> SystemLogLines() const {
    std::vector<std::string> lines;
    std::error_code ec;
    std::vector<fs::path> days;
    for (const auto& entry : fs::directory_iterator(m_root / "app" / "OUTPUT", ec)) {
      if (entry.path().filename() != "TEMP") {
        days.push_back(entry.path());
      }
    }
    std::sort(days.begin(), days.end());
    for (const fs::path& day : days) {
      std::ifstream in(day / "SystemLog.TXT", std::ios::binary);
      std::string line;
      while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
          line.pop_back();
        }
        lines.push_back(line.size() >= 21 ? line.substr(21) : line);
      }
    }
    return lines;
  }

  bool LogHasLineStartingWith(const std::string& prefix) const {
    for (const std::string& line : SystemLogLines()) {
      if (line.rfind(prefix, 0) == 0) {
        return true;
      }
    }
    return false;
  }

  fs::path m_root;
};

TEST_F(AppProcessTest, UnattendedItFliesTheDemoLegToTheEndAndExits) {
  Child sim({QUILVANE_SIM_PATH, "--runtime-dir", (m_root / "rt" / "quilvane").string(), "--appdata",
             (m_root / "appdata").string(), QUILVANE_DATA_DIR "/scenarios/demo.scn"},
            {}, m_root / "sim");
  ASSERT_TRUE(sim.Started());
  ASSERT_TRUE(WaitFor([&] { return fs::exists(m_root / "appdata" / "Microsoft" / "FS9" / "FS9.CFG"); }, 20s))
      << sim.Err();

  Child app({QUILVANE_PATH, "--folder", (m_root / "app").string(), "--auto-baton", "--exit-after-report"},
            Environment(), m_root / "app-run");
  ASSERT_TRUE(app.Started());
  // The baton is taken at the gate; then the aircraft may leave it.
  ASSERT_TRUE(WaitFor([&] { return LogHasLineStartingWith("Starting leg, on-ground"); }, 60s)) << app.Err();
  sim.Type("");

  // About four minutes gate to gate.
  EXPECT_EQ(app.Wait(600s), 0) << app.Err();
  const auto lines = SystemLogLines();
  std::string all;
  for (const std::string& line : lines) {
    all += line + "\n";
  }
  ASSERT_GE(lines.size(), 4u) << all;
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1].rfind("quilvane.EXE started (v.", 0), 0u) << all;
  EXPECT_EQ(lines[2].rfind("Connection open to FS2004 / FSUIPC ", 0), 0u) << all;
  EXPECT_TRUE(LogHasLineStartingWith("Take off from LSZH ")) << all;
  EXPECT_TRUE(LogHasLineStartingWith("Aircraft=Beech King Air 350")) << all;
  EXPECT_TRUE(LogHasLineStartingWith("Finished leg, on-ground")) << all;
  EXPECT_EQ(lines.back(), "quilvane.EXE closed.") << all;
  // A clean leg counts no error (the route map's download may fail without a network;
  // those lines say "Error retrieving URL" and count nothing).
  EXPECT_FALSE(LogHasLineStartingWith("ERROR NEW")) << "a clean leg counts no error\n" << all;
}

TEST_F(AppProcessTest, UnattendedARuleBrokenInFlightShowsInTheReportsThatPassTheCheck) {
  Child sim({QUILVANE_SIM_PATH, "--runtime-dir", (m_root / "rt" / "quilvane").string(), "--appdata",
             (m_root / "appdata").string(), QUILVANE_DATA_DIR "/scenarios/quick.scn"},
            {}, m_root / "sim");
  ASSERT_TRUE(sim.Started());
  ASSERT_TRUE(WaitFor([&] { return fs::exists(m_root / "appdata" / "Microsoft" / "FS9" / "FS9.CFG"); }, 20s))
      << sim.Err();
  Child app({QUILVANE_PATH, "--folder", (m_root / "app").string(), "--auto-baton", "--exit-after-report"},
            Environment(), m_root / "app-run");
  ASSERT_TRUE(app.Started());
  ASSERT_TRUE(WaitFor([&] { return LogHasLineStartingWith("Starting leg, on-ground"); }, 60s)) << app.Err();
  sim.Type("");
  // About a minute gate to gate: the simulator runs four times faster once airborne.
  ASSERT_EQ(app.Wait(300s), 0) << app.Err();

  // The summary image and the flight log of the same name, in the day's folder.
  std::vector<fs::path> images;
  std::error_code ec;
  for (const auto& day : fs::directory_iterator(m_root / "app" / "OUTPUT", ec)) {
    for (const auto& entry : fs::directory_iterator(day.path(), ec)) {
      if (entry.path().extension() == ".JPG") {
        images.push_back(entry.path());
      }
    }
  }
  ASSERT_EQ(images.size(), 1u);
  const std::string jpeg = ReadAll(images[0]);
  ASSERT_GT(jpeg.size(), 10000u);
  EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF") << "a JPEG";
  const fs::path flightLog = fs::path(images[0]).replace_extension(".TXT");
  const std::string log = ReadAll(flightLog);
  ASSERT_FALSE(log.empty()) << flightLog;

  // The rate change is in the log: counted, listed under "Errors:", and the leg is not valid.
  EXPECT_NE(log.find("Error count:            1\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("ERROR NEW:      [Rate 1x]"), std::string::npos) << log;
  EXPECT_NE(log.find("not valid! (errors: 1)"), std::string::npos) << log;

  // The organisers' tool finds the Validation-ID in order.
  Child verify({QUILVANE_VERIFY_PATH, flightLog.string()}, {}, m_root / "verify");
  ASSERT_TRUE(verify.Started());
  EXPECT_EQ(verify.Wait(30s), 0) << verify.Out() << verify.Err();

  // The run kept its settings in its own folder, none in the user's.
  EXPECT_TRUE(fs::exists(m_root / "app" / "Quilvane.ini"));
  EXPECT_FALSE(fs::exists(m_root / "appdata" / "Quilvane.conf"));
  EXPECT_FALSE(fs::exists(m_root / "appdata" / "Quilvane"));
}

TEST_F(AppProcessTest, CommandLineMistakesHelpAndVersion) {
  {
    Child app({QUILVANE_PATH, "--fly-for-me"}, Environment(), m_root / "mistake");
    EXPECT_EQ(app.Wait(30s), 2);
    EXPECT_NE(app.Err().find("unknown option '--fly-for-me'"), std::string::npos) << app.Err();
  }
  {
    Child app({QUILVANE_PATH, "--help"}, Environment(), m_root / "help");
    EXPECT_EQ(app.Wait(30s), 0);
    EXPECT_NE(app.Out().find("--exit-after-report"), std::string::npos) << app.Out();
  }
  {
    Child app({QUILVANE_PATH, "--version"}, Environment(), m_root / "version");
    EXPECT_EQ(app.Wait(30s), 0);
    EXPECT_EQ(app.Out().rfind("Quilvane v.", 0), 0u) << app.Out();
  }
}

}  // namespace
