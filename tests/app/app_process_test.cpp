// The quilvane program itself, unattended and offscreen, against a real
// quilvane-sim over the POSIX link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/log_lines.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using quilvane::testing::WaitFor;
using Child = quilvane::testing::ChildProcess;

std::string ReadAll(const fs::path& file) {
  return quilvane::testing::ReadAllBytes(file);
}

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
  std::vector<std::string> SystemLogLines() const { return quilvane::testing::RunSystemLogLines(m_root / "app"); }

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

  Child app({QUILVANE_PATH, "--folder", (m_root / "app").string(), "--auto-baton", "--exit-after-report",
             "--map-service", "http://127.0.0.1:9"},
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
  Child app({QUILVANE_PATH, "--folder", (m_root / "app").string(), "--auto-baton", "--exit-after-report",
             "--map-service", "http://127.0.0.1:9"},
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

TEST_F(AppProcessTest, TerminatedFromOutsideItRunsTheShutDownSteps) {
  // No simulator: the program comes up not connected and waits for the pilot.
  Child app({QUILVANE_PATH, "--folder", (m_root / "app").string(), "--auto-baton"}, Environment(), m_root / "app-run");
  ASSERT_TRUE(app.Started());
  ASSERT_TRUE(WaitFor([&] { return LogHasLineStartingWith("Connection closed."); }, 60s)) << app.Err();
  app.Signal(SIGTERM);
  EXPECT_EQ(app.Wait(30s), 0) << app.Err();
  const auto lines = SystemLogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "quilvane.EXE closed.");
  // The window's place is saved, as when the pilot closes it.
  EXPECT_NE(ReadAll(m_root / "app" / "Quilvane.ini").find("TopfrmMain="), std::string::npos);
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
