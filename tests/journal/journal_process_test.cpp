// The leg journal and the leg recording with the real programs: a recorded leg
// served by `quilvane-sim --replay` and flown through `quilvane` again.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

#include "journal/leg_journal.h"
#include "journal/leg_journal_format.h"
#include "journal/leg_recorder.h"
#include "leg_fixture.h"
#include "support/child_process.h"
#include "support/log_lines.h"
#include "support/small_file_system.h"
#include "util/paths.h"
#include "util/program_options.h"
#include "util/text.h"

namespace quilvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A text's lines without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

// Every leg error a flight log lists, by kind ("ERROR NEW:      [Slew]", "Jump"),
// with how often; the numbers in a message (times, distances) are left out.
std::map<std::string, int> ErrorKinds(const std::string& flightLog) {
  std::map<std::string, int> kinds;
  for (const std::string& line : Lines(FromFileCodePage(flightLog))) {
    const std::size_t newAt = line.find("ERROR NEW:");
    const std::size_t plainAt = line.find("ERROR: ");
    if (newAt != std::string::npos) {
      ++kinds[line.substr(newAt, line.find(']', newAt) + 1 - newAt)];
    } else if (plainAt != std::string::npos) {
      const std::string text(TrimBlanks(line.substr(plainAt + 6)));
      ++kinds[text.substr(0, text.find(':'))];
    }
  }
  return kinds;
}

// The "Error count:" of a flight log; -1 when it has none.
int ErrorCount(const std::string& flightLog) {
  std::smatch match;
  static const std::regex kCount("Error count: *([0-9]+)");
  return std::regex_search(flightLog, match, kCount) ? std::stoi(match[1]) : -1;
}

// The flight logs a program wrote under its folder.
std::vector<fs::path> FlightLogs(const fs::path& appFolder) {
  std::vector<fs::path> logs;
  std::error_code ec;
  for (const auto& day : fs::directory_iterator(appFolder / "OUTPUT", ec)) {
    for (const auto& entry : fs::directory_iterator(day.path(), ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("FlightLog_", 0) == 0 && entry.path().extension() == ".TXT") {
        logs.push_back(entry.path());
      }
    }
  }
  std::sort(logs.begin(), logs.end());
  return logs;
}

bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// The in-process leg fixture with the leg recorder on, and the two programs.
class JournalProcessTest : public LegFixture {
 protected:
  void SetUp() override {
    LegFixture::SetUp();
    UseRealFlightLog();
    m_recorder.WrapHooks(m_reader.Hooks());
    m_reader.SetTap(&m_recorder);
    m_monitor.AddLegObserver(&m_recorder);
    m_root = m_appFolder / "process";
    fs::create_directories(m_root / "rt");
    fs::permissions(m_root / "rt", fs::perms::owner_all);
  }

  std::vector<std::string> ProgramEnvironment() const {
    return {"XDG_RUNTIME_DIR=" + (m_root / "rt").string(), "XDG_CONFIG_HOME=" + (m_root / "appdata").string(),
            "QT_QPA_PLATFORM=offscreen"};
  }

  std::vector<std::string> SimArguments() const {
    return {QUILVANE_SIM_PATH, "--runtime-dir", (m_root / "rt" / "quilvane").string(), "--appdata",
            (m_root / "appdata").string()};
  }

  std::vector<std::string> ProgramArguments(const fs::path& folder) const {
    return {QUILVANE_PATH,         "--folder",      folder.string(),     "--auto-baton",
            "--exit-after-report", "--map-service", "http://127.0.0.1:9"};
  }

  // `ticks` cycles of `kStep` seconds; an airborne aircraft flies on south-west.
  void Hold(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      if (!aircraft.onGround && !aircraft.slew) {
        aircraft.latitude -= 0.003;
        aircraft.totalWeightPounds -= 0.5;
      }
      Tick(kStep);
    }
  }

  // A leg that breaks the slew, rate, refuel and jump rules, each state held for
  // `kPhase` cycles of 5 s, so that a program sampling once a second still sees it
  // at twenty times the pace.
  void FlyLegWithRuleErrors() {
    ConnectAndSettle();
    Hold(2);
    m_monitor.cmdStart_Click();
    ASSERT_EQ(m_monitor.LegState(), Ready);
    aircraft.groundSpeedKnots = 12;
    aircraft.indicatedKnots = 12;
    Hold(kPhase);
    aircraft.onGround = false;
    aircraft.groundSpeedKnots = 140;
    aircraft.indicatedKnots = 130;
    aircraft.verticalFeetPerMinute = 500;
    aircraft.altitudeFeet = 3000;
    Hold(kPhase);
    ASSERT_EQ(m_monitor.LegState(), EnRoute);
    aircraft.slew = true;
    Hold(kPhase);
    aircraft.slew = false;
    Hold(kPhase);
    aircraft.simRate = 2;
    Hold(kPhase);
    aircraft.simRate = 1;
    Hold(kPhase);
    aircraft.totalWeightPounds += 80;
    Hold(kPhase);
    aircraft.latitude -= 0.5;
    Hold(kPhase);
    Land();
    aircraft.groundSpeedKnots = 0;
    aircraft.indicatedKnots = 0;
    Hold(kPhase);
    ASSERT_EQ(m_monitor.LegState(), Landed);
    m_monitor.cmdStart_Click();
    ASSERT_EQ(m_monitor.LegState(), Dropped);
  }

  static constexpr double kStep = 5;
  static constexpr int kPhase = 12;
  fs::path m_root;
  LegRecorder m_recorder{m_monitor, m_folders, m_clock, m_client, m_locale, VersionText(false, m_locale)};
};

TEST_F(JournalProcessTest, ARecordedLegReplayedThroughTheSimulatorAtTwentyTimesCountsTheSameErrors) {
  FlyLegWithRuleErrors();
  ASSERT_FALSE(m_flightLogReporter.lastFlightLog.empty());
  const std::string live = ReadAllBytes(m_flightLogReporter.lastFlightLog);
  // Slew, two rate changes, the refuel and the jump.
  ASSERT_EQ(ErrorCount(live), 5) << live;
  const fs::path recording = LegRecorder::RecordingPath(m_folders, m_monitor.Leg().BatonGotUtc);
  ASSERT_TRUE(fs::exists(recording));

  ChildProcess sim(
      [&] {
        auto args = SimArguments();
        args.insert(args.end(), {"--replay", recording.string(), "--speed", "20"});
        return args;
      }(),
      {}, m_root / "sim");
  ASSERT_TRUE(sim.Started());
  ASSERT_TRUE(WaitFor([&] { return fs::exists(m_root / "appdata" / "Microsoft" / "FS9" / "FS9.CFG"); }, 20s))
      << sim.Out() << sim.Err();
  const fs::path folder = m_root / "app";
  ChildProcess app(ProgramArguments(folder), ProgramEnvironment(), m_root / "app-run");
  ASSERT_TRUE(app.Started());
  // The replay holds the aircraft at the gate until the program has the baton.
  ASSERT_TRUE(WaitFor([&] { return HasLineStartingWith(RunSystemLogLines(folder), "Starting leg, on-ground"); }, 60s))
      << app.Err();
  sim.Type("");
  ASSERT_EQ(app.Wait(300s), 0) << app.Err() << sim.Out();

  const std::vector<fs::path> logs = FlightLogs(folder);
  ASSERT_EQ(logs.size(), 1u) << sim.Out();
  const std::string replayed = ReadAllBytes(logs[0]);
  EXPECT_EQ(ErrorCount(replayed), ErrorCount(live)) << replayed;
  EXPECT_EQ(ErrorKinds(replayed), ErrorKinds(live)) << replayed << "\n---- live:\n" << live;

  // How fast the replay ran, for the record (no timing is asserted): the program
  // ends its leg at the stop, before the last cycles of the recording are out.
  ASSERT_TRUE(WaitFor([&] { return sim.Out().find("replay finished:") != std::string::npos; }, 120s)) << sim.Out();
  const std::string out = sim.Out();
  const std::size_t finished = out.find("replay finished:");
  std::cout << out.substr(finished, out.find('\n', finished) - finished) << "\n";
}

// A short hop that breaks the slew rule early and the rate rule later on, written
// for the test: the program is killed between the two.
constexpr const char* kKillScenario = R"(sim fs2004
aircraft turboprop 2 Beech King Air 350
weight 15000 lb
fuel 2500 lb
burn 650 lb/h
maxspeed 263 kt
from LSZH 1416 ft to LSMD 1470 ft
taxi 15 kt 5 s
rotate 100 kt
climb 1800 fpm 160 kt
cruise 2500 ft 200 kt
descent 1500 fpm 200 kt
approach 110 kt
wind 250 deg 8 kt
start enter
at 00:20 slew on
at 00:23 slew off
at 00:45 rate 4
at 01:20 rate 1
)";

TEST_F(JournalProcessTest, KilledEnRouteTheLegGoesOnAfterYesAndIsKeptAsideAfterNo) {
  std::ofstream(m_root / "kill.scn") << kKillScenario;
  ChildProcess sim(
      [&] {
        auto args = SimArguments();
        args.push_back((m_root / "kill.scn").string());
        return args;
      }(),
      {}, m_root / "sim");
  ASSERT_TRUE(sim.Started());
  ASSERT_TRUE(WaitFor([&] { return fs::exists(m_root / "appdata" / "Microsoft" / "FS9" / "FS9.CFG"); }, 20s))
      << sim.Err();
  const fs::path folder = m_root / "app";
  const fs::path journalFile = folder / "DATA" / LegJournal::kFileName;
  LegJournalContent beforeKill;
  {
    ChildProcess first(ProgramArguments(folder), ProgramEnvironment(), m_root / "first");
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitFor([&] { return HasLineStartingWith(RunSystemLogLines(folder), "Starting leg, on-ground"); }, 60s))
        << first.Err();
    sim.Type("");
    // En route, once the slew error is counted and in the journal.
    ASSERT_TRUE(WaitFor(
        [&] {
          LegJournalContent content;
          return DecodeLegJournal(ReadAllBytes(journalFile), content) && content.state.leg.ER_ErrorCount >= 1 &&
                 (beforeKill = content, true);
        },
        120s))
        << first.Err() << sim.Out();
    first.Kill();
  }
  ASSERT_EQ(beforeKill.state.legState, EnRoute);
  const std::string journalBytes = ReadAllBytes(journalFile);
  // The kill may have come between the journal's write and the next; what is on
  // disk now is what a restart finds.
  ASSERT_TRUE(DecodeLegJournal(journalBytes, beforeKill));

  // No: the program starts in Waiting, the journal goes aside as it was.
  {
    auto args = ProgramArguments(folder);
    args.insert(args.end(), {"--resume", "no"});
    ChildProcess refused(args, ProgramEnvironment(), m_root / "refused");
    ASSERT_TRUE(refused.Started());
    ASSERT_TRUE(WaitFor(
        [&] {
          return HasLineStartingWith(RunSystemLogLines(folder), "Resume question answered from the command line: no");
        },
        60s))
        << refused.Err();
    // A few cycles: a resumed leg would have written its journal again by now.
    std::this_thread::sleep_for(3s);
    EXPECT_FALSE(fs::exists(journalFile)) << "no leg under way after no";
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder / "DATA")) {
      if (entry.path().filename().string().rfind("leg-journal-", 0) == 0) {
        aside.push_back(entry.path());
      }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAllBytes(aside[0]), journalBytes) << "kept as it was";
    refused.Kill();
    fs::rename(aside[0], journalFile);  // as if "no" had never been answered
  }

  // Yes: the leg goes on to its report.
  auto args = ProgramArguments(folder);
  args.insert(args.end(), {"--resume", "yes"});
  ChildProcess resumed(args, ProgramEnvironment(), m_root / "resumed");
  ASSERT_TRUE(resumed.Started());
  ASSERT_EQ(resumed.Wait(300s), 0) << resumed.Err() << sim.Out();
  EXPECT_FALSE(fs::exists(journalFile)) << "the journal goes with the report";

  const std::vector<fs::path> logs = FlightLogs(folder);
  ASSERT_EQ(logs.size(), 1u);
  const std::string log = FromFileCodePage(ReadAllBytes(logs[0]));
  const std::vector<std::string> lines = Lines(log);
  // The take-off from before the kill.
  const auto takeOffTime = std::find(lines.begin(), lines.end(), "Takeoff:");
  ASSERT_NE(takeOffTime, lines.end()) << log;
  ASSERT_LT(takeOffTime + 1, lines.end());
  EXPECT_NE(takeOffTime[1].find(FormatDateTime(beforeKill.state.leg.TO_SysTime, "HH:mm:ss", FormatLocale{})),
            std::string::npos)
      << log;
  EXPECT_TRUE(std::regex_search(log, std::regex("Takeoff:[^]*?Airport: +LSZH"))) << log;
  // The error from before the kill, the resume line after it, and every error counted.
  const std::size_t slew = log.find("ERROR NEW:      [Slew off]");
  const std::regex resumeLine("Leg resumed after [0-9]{2}:[0-9]{2}:[0-9]{2} without monitoring");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(log, match, resumeLine)) << log;
  ASSERT_NE(slew, std::string::npos) << log;
  EXPECT_LT(slew, static_cast<std::size_t>(match.position(0)));
  int newErrors = 0;
  for (const auto& [kind, count] : ErrorKinds(log)) {
    newErrors += kind.rfind("ERROR NEW:", 0) == 0 ? count : 0;
  }
  EXPECT_GE(ErrorCount(log), beforeKill.state.leg.ER_ErrorCount);
  EXPECT_EQ(ErrorCount(log), newErrors) << log;

  ChildProcess verify({QUILVANE_VERIFY_PATH, logs[0].string()}, {}, m_root / "verify");
  ASSERT_TRUE(verify.Started());
  EXPECT_EQ(verify.Wait(30s), 0) << verify.Out() << verify.Err();
}

// A hop of well under a minute: up to 1000 ft and down again at Duebendorf, the
// simulator at four times the pace from the roll to the roll-out (two errors: the rate
// changes).
constexpr const char* kHopScenario = R"(sim fs2004
aircraft turboprop 2 Beech King Air 350
weight 15000 lb
fuel 2500 lb
burn 650 lb/h
maxspeed 263 kt
from LSZH 1416 ft to LSMD 1470 ft
taxi 15 kt 3 s
rotate 100 kt
climb 1800 fpm 160 kt
cruise 2500 ft 200 kt
descent 1500 fpm 200 kt
approach 110 kt
touchdown 420 fpm
start enter
at 00:05 rate 4
at 00:44 rate 1
)";

// A map service that takes the connection and never answers: the report waits for
// it as for a slow server (a listening socket whose connections are never accepted).
class SilentMapService {
 public:
  SilentMapService() {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(m_socket, 16) == 0 &&
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      m_port = ntohs(address.sin_port);
    }
  }
  ~SilentMapService() { ::close(m_socket); }
  SilentMapService(const SilentMapService&) = delete;
  SilentMapService& operator=(const SilentMapService&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
  bool Ready() const { return m_port != 0; }

 private:
  int m_socket = -1;
  int m_port = 0;
};

class LegEndProcessTest : public JournalProcessTest {
 protected:
  // Starts the simulator on the hop.
  std::unique_ptr<ChildProcess> StartSimulator() {
    std::ofstream(m_root / "hop.scn") << kHopScenario;
    auto args = SimArguments();
    args.push_back((m_root / "hop.scn").string());
    auto sim = std::make_unique<ChildProcess>(args, std::vector<std::string>{}, m_root / "sim");
    EXPECT_TRUE(sim->Started());
    EXPECT_TRUE(WaitFor([&] { return fs::exists(m_root / "appdata" / "Microsoft" / "FS9" / "FS9.CFG"); }, 20s))
        << sim->Err();
    return sim;
  }

  // The unattended program on `folder`, asking `mapService` for maps.
  std::unique_ptr<ChildProcess> StartProgram(const fs::path& folder, const std::string& mapService,
                                             const std::string& name) {
    std::vector<std::string> args = {QUILVANE_PATH,         "--folder",      folder.string(), "--auto-baton",
                                     "--exit-after-report", "--map-service", mapService};
    auto app = std::make_unique<ChildProcess>(args, ProgramEnvironment(), m_root / name);
    EXPECT_TRUE(app->Started());
    return app;
  }

  // The journal's content at `folder`, if it decodes.
  static std::optional<LegJournalContent> Journal(const fs::path& folder) {
    LegJournalContent content;
    if (!DecodeLegJournal(ReadAllBytes(folder / "DATA" / LegJournal::kFileName), content)) {
      return std::nullopt;
    }
    return content;
  }

  void ExpectOneVerifiedFlightLog(const fs::path& folder) {
    const std::vector<fs::path> logs = FlightLogs(folder);
    ASSERT_EQ(logs.size(), 1u);
    ChildProcess verify({QUILVANE_VERIFY_PATH, logs[0].string()}, {}, m_root / "verify");
    ASSERT_TRUE(verify.Started());
    EXPECT_EQ(verify.Wait(30s), 0) << verify.Out() << verify.Err();
    const std::string log = FromFileCodePage(ReadAllBytes(logs[0]));
    EXPECT_TRUE(std::regex_search(log, std::regex("Takeoff:[^]*?Airport: +LSZH"))) << log;
    EXPECT_EQ(ErrorCount(log), 2) << "the two changes of the rate: " << log;
    // The scenario's firm touchdown, as the simulator noted it.
    EXPECT_NE(log.find("Touchdown:\r\n  Vertical speed:         -420 fpm\r\n  Peak load:              1.42 G"),
              std::string::npos)
        << log;
    fs::path image = logs[0];
    image.replace_extension(".JPG");
    EXPECT_GT(fs::file_size(image), 10000u) << "a whole summary image beside it";
    EXPECT_FALSE(fs::exists(folder / "DATA" / LegJournal::kFileName)) << "nothing is left to report";
  }
};

TEST_F(LegEndProcessTest, KilledWhileTheReportIsWrittenTheNextStartWritesIt) {
  SilentMapService slowMaps;
  ASSERT_TRUE(slowMaps.Ready());
  const auto sim = StartSimulator();
  const fs::path folder = m_root / "app";
  {
    const auto first = StartProgram(folder, slowMaps.Url(), "first");
    ASSERT_TRUE(WaitFor([&] { return HasLineStartingWith(RunSystemLogLines(folder), "Starting leg, on-ground"); }, 60s))
        << first->Err();
    sim->Type("");
    // The leg has ended and its report waits for the map: the journal holds the leg.
    ASSERT_TRUE(WaitFor(
        [&] {
          const auto journal = Journal(folder);
          return journal && !journal->pendingReports.empty();
        },
        180s))
        << first->Err() << sim->Out();
    first->Kill();
  }
  EXPECT_TRUE(FlightLogs(folder).empty()) << "killed before the flight log";

  // Started again: the flown leg is reported without a question, and the run ends.
  const auto second = StartProgram(folder, "http://127.0.0.1:9", "second");
  ASSERT_EQ(second->Wait(120s), 0) << second->Err();
  EXPECT_TRUE(HasLineStartingWith(RunSystemLogLines(folder), "Writing the report of the leg started "));
  ExpectOneVerifiedFlightLog(folder);
}

TEST_F(LegEndProcessTest, OnAFullDiskTheRunSaysWhatWasNotWrittenAndTheLegIsReportedOnceThereIsRoom) {
  SmallFileSystem disk(64);
  if (!disk.Ready()) {
    GTEST_SKIP() << disk.Problem();
  }
  const auto sim = StartSimulator();
  const fs::path folder = disk.Folder();
  {
    const auto full = StartProgram(folder, "http://127.0.0.1:9", "full");
    // The leg is flown as usual (the log itself may not fit: the simulator's side tells).
    ASSERT_TRUE(WaitFor(
        [&] {
          return sim->Out().find("leg started") != std::string::npos ||
                 HasLineStartingWith(RunSystemLogLines(folder), "Starting leg, on-ground");
        },
        60s))
        << full->Err() << sim->Out();
    sim->Type("");
    EXPECT_EQ(full->Wait(240s), kExitReportNotWritten) << full->Err() << sim->Out();
    const std::string said = full->Err();
    EXPECT_NE(said.find("Flight log " + (folder / "OUTPUT").string()), std::string::npos) << said;
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
  }
  // Nothing cut off or empty is left that could be posted, and the leg is kept.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("FlightLog_", 0) == 0) {
      ADD_FAILURE() << "a report file was left on the full disk: " << entry.path() << " "
                    << (entry.is_regular_file() ? fs::file_size(entry.path()) : 0);
    }
  }
  const auto kept = Journal(folder);
  ASSERT_TRUE(kept.has_value());
  ASSERT_EQ(kept->pendingReports.size(), 1u);

  // Room again: the next start writes the reports (and puts the program's data in place).
  ASSERT_TRUE(disk.Grow(16 * 1024));
  const auto roomy = StartProgram(folder, "http://127.0.0.1:9", "roomy");
  ASSERT_EQ(roomy->Wait(120s), 0) << roomy->Err();
  ExpectOneVerifiedFlightLog(folder);
  EXPECT_EQ(ReadAllBytes(folder / "DATA" / "LAND_OUTLINES.BIN"),
            ReadAllBytes(fs::path(QUILVANE_DATA_DIR) / "LAND_OUTLINES.BIN"))
      << "the land outlines are whole";
}

}  // namespace
}  // namespace quilvane::testing
