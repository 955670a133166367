// quilvane-sim: the stand-in simulator. It flies a scripted leg and serves it
// over the POSIX link, so that Quilvane can be run and tested without the real
// simulator. Commands arrive on standard input.
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "journal/recording_file.h"
#include "sim/offset_space.h"
#include "sim/posix_server.h"
#include "sim/publisher.h"
#include "sim/replay_player.h"
#include "sim/request_processor.h"
#include "sim/scenario.h"
#include "sim/sim_driver.h"
#include "sim/sim_files.h"
#include "sim/sim_options.h"
#include "sim/sim_setup.h"
#include "sim/tick_wait.h"
#include "simlink/posix_link.h"
#include "util/clock.h"
#include "util/regular_file.h"

namespace {

using namespace quilvane;
namespace fs = std::filesystem;

volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int /*signal*/) {
  g_stopRequested = 1;
}

// The model's tick, 20 per second.
constexpr std::chrono::milliseconds kTick(50);

// Where the bundled airport list may be: next to the program, then in the source tree.
std::vector<fs::path> AirportLists() {
  std::vector<fs::path> lists;
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    for (const char* up : {"data", "../data", "../../data", "../share/quilvane/data"}) {
      lists.push_back(exe.parent_path() / up / "airports.txt");
    }
  }
  lists.push_back(fs::path(QUILVANE_SOURCE_DATA_DIR) / "airports.txt");
  return lists;
}

// The user's application-data folder, as Quilvane finds it on this system.
fs::path UserAppDataFolder() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (configHome != nullptr && configHome[0] == '/') {
    return configHome;
  }
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] != '\0' ? fs::path(home) / ".config" : fs::path();
}

// Our temporary folders are "quilvane-sim-" + six characters; each holds the
// process id of its owner, so a later run can tidy up after one that was killed.
constexpr std::string_view kTempPrefix = "quilvane-sim-";
constexpr const char* kOwnerFile = "owner.pid";

// Removes this user's temporary folders whose owner process is gone.
void RemoveStaleFolders(const fs::path& temp) {
  std::error_code error;
  fs::directory_iterator it(temp, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::path folder = it->path();
    const std::string name = folder.filename().string();
    struct stat info {};
    if (name.size() != kTempPrefix.size() + 6 || name.compare(0, kTempPrefix.size(), kTempPrefix) != 0 ||
        lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
      continue;
    }
    // A process id is a few digits; whatever else stands there is not read further.
    const FileRead owner = ReadRegularFileStart(folder / kOwnerFile, 32);
    const long pid = owner.status == FileReadStatus::Read ? std::strtol(owner.bytes.c_str(), nullptr, 10) : 0;
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  }
}

// Reads what standard input has without waiting, and runs each complete line. A
// line longer than any command is dropped whole, never cut into commands.
class StdinLines {
 public:
  // The descriptor whose input should wake the loop; -1 once standard input has ended.
  int WakeFd() const { return m_open ? STDIN_FILENO : -1; }

  void Poll(const std::function<void(std::string_view)>& execute) {
    if (!m_open) {
      return;
    }
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0) {
      return;
    }
    if ((in.revents & POLLNVAL) != 0) {
      m_open = false;
      return;
    }
    char buffer[1024];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      m_open = got < 0 && (errno == EINTR || errno == EAGAIN);
      return;
    }
    m_pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t end = 0;
    while ((end = m_pending.find('\n')) != std::string::npos) {
      if (m_dropping || end > kMaxLine) {
        Dropped();
      } else {
        execute(std::string_view(m_pending).substr(0, end));
      }
      m_dropping = false;
      m_pending.erase(0, end + 1);
    }
    if (m_pending.size() > kMaxLine) {
      // The rest of this line, up to its end, goes too.
      m_pending.clear();
      m_dropping = true;
    }
  }

 private:
  static constexpr std::size_t kMaxLine = 4096;

  static void Dropped() { std::printf("quilvane-sim: a line longer than %zu characters is ignored\n", kMaxLine); }

  bool m_open = true;
  bool m_dropping = false;
  std::string m_pending;
};

template <typename Source>
void PrintMessages(Source& source) {
  for (const std::string& message : source.TakeMessages()) {
    std::printf("quilvane-sim: %s\n", message.c_str());
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimOptions options;
  std::string problem;
  if (!sim::ParseSimOptions(argc - 1, argv + 1, options, problem)) {
    std::fprintf(stderr, "quilvane-sim: %s\n", problem.c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", sim::SimUsageText().c_str());
    return 0;
  }
  sim::Scenario scenario;
  if (!sim::LoadScenario(options, AirportLists(), scenario, problem)) {
    std::fprintf(stderr, "quilvane-sim: %s\n", problem.c_str());
    return 2;
  }
  SystemClock pcClock;
  sim::ApplySimOptions(options, pcClock, scenario);
  // A recording is served in place of the scenario's flight.
  std::optional<RecordingContent> recording;
  if (!options.replayFile.empty()) {
    RecordingFile read = ReadRecordingFile(options.replayFile);
    if (read.status != FileReadStatus::Read) {
      std::fprintf(stderr, "quilvane-sim: cannot read the recording %s: %s\n", options.replayFile.c_str(),
                   read.problem.c_str());
      return 1;
    }
    if (!read.content) {
      std::fprintf(stderr, "quilvane-sim: %s is not a leg recording (or one of another version)\n",
                   options.replayFile.c_str());
      return 2;
    }
    recording = std::move(read.content);
    scenario.fs2002 = recording->header.simVersionName == "FS2002";
  }

  if (options.userAppData && UserAppDataFolder().empty()) {
    std::fprintf(stderr, "quilvane-sim: --user-appdata: neither XDG_CONFIG_HOME nor HOME is set\n");
    return 2;
  }
  // The files live in a temporary folder of our own unless told otherwise.
  fs::path ownFolder;
  if ((options.appDataFolder.empty() && !options.userAppData) || options.dataFolder.empty()) {
    std::error_code tempError;
    fs::path temp = fs::temp_directory_path(tempError);
    if (tempError) {
      temp = "/tmp";
    }
    RemoveStaleFolders(temp);
    std::string pattern = (temp / (std::string(kTempPrefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::fprintf(stderr, "quilvane-sim: cannot create a temporary folder\n");
      return 1;
    }
    ownFolder = pattern;
    std::ofstream(ownFolder / kOwnerFile) << getpid() << "\n";
  }
  sim::SimFilesSetup filesSetup;
  filesSetup.appDataFolder = options.userAppData              ? UserAppDataFolder()
                             : !options.appDataFolder.empty() ? options.appDataFolder
                                                              : ownFolder / "appdata";
  filesSetup.installFolder =
      !options.dataFolder.empty() ? options.dataFolder : ownFolder / (scenario.fs2002 ? "FS2002" : "FS9");
  filesSetup.fs2002 = scenario.fs2002;
  sim::SimFiles files(filesSetup);
  sim::SimDriver driver(scenario, &files);
  if (options.autostartSeconds) {
    driver.SetAutostart(*options.autostartSeconds);
  }
  sim::OffsetSpace space;
  std::optional<sim::ReplayPlayer> replay;
  if (recording) {
    replay.emplace(*recording, options.replaySpeed, files);
    if (options.autostartSeconds) {
      replay->SetAutostart(*options.autostartSeconds);
    }
  }
  std::error_code ignored;
  if (!(replay ? replay->Prepare(space, problem) : driver.WriteFiles(problem))) {
    std::fprintf(stderr, "quilvane-sim: %s\n", problem.c_str());
    fs::remove_all(ownFolder, ignored);
    return 1;
  }

  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  // A replay serves what the recording says, whatever a client writes.
  sim::RequestProcessor processor(
      space,
      [&](std::uint32_t offset, std::uint32_t count) {
        if (!replay && sim::WritesPublishedClock(offset, count)) {
          // The client set our clock: run on from the time it wrote.
          driver.Model().SetLocalTime(sim::ReadPublishedClock(space, driver.Model().State().localTime));
        }
      },
      replay ? sim::ClientWrites::Ignored : sim::ClientWrites::Applied);
  if (!replay) {
    sim::PublishState(driver.PublishedState(), space);
  }

  const fs::path runtimeFolder = options.runtimeFolder.empty() ? DefaultRuntimeFolder() : options.runtimeFolder;
  const std::string windowClass = options.windowClass.empty() ? std::string(kPrimaryWindowClass) : options.windowClass;
  sim::PosixServer server;
  if (!server.Listen(runtimeFolder, windowClass, problem)) {
    std::fprintf(stderr, "quilvane-sim: %s\n", problem.c_str());
    fs::remove_all(ownFolder, ignored);
    return 1;
  }
  std::printf("quilvane-sim: serving as %s in %s\n", windowClass.c_str(), runtimeFolder.c_str());
  std::printf("quilvane-sim: simulator settings in %s\n", files.SimConfigPath().c_str());
  if (!scenario.fs2002 && !options.userAppData) {
    std::printf("quilvane-sim: start Quilvane with XDG_CONFIG_HOME=%s to read them\n",
                filesSetup.appDataFolder.c_str());
  }
  std::printf("quilvane-sim: aircraft settings in %s\n", files.AircraftConfigPath().c_str());
  std::printf("quilvane-sim: %s\n", replay ? "press Enter to start the replay"
                                    : options.autostartSeconds || scenario.startAfterSeconds
                                        ? "the leg starts by itself (or press Enter)"
                                        : "press Enter to start the leg; type 'help' for the commands");
  std::fflush(stdout);

  const auto handler = [&](std::span<std::uint8_t> buffer) { return processor.Process(buffer); };
  StdinLines input;
  using Steady = std::chrono::steady_clock;
  Steady::time_point last = Steady::now();
  Steady::time_point next = last + kTick;
  const auto execute = [&](std::string_view line) { replay ? replay->ExecuteLine(line) : driver.ExecuteLine(line); };
  while (g_stopRequested == 0 && !driver.ExitRequested() && !(replay && replay->ExitRequested())) {
    const Steady::time_point now = Steady::now();
    if (replay) {
      // Every cycle goes out when it is due, not at the next tick.
      replay->Tick(std::chrono::duration<double>(now - last).count(), space);
      last = now;
      const auto due = std::chrono::duration_cast<Steady::duration>(
          std::chrono::duration<double>(replay->SecondsToNext().value_or(1.0)));
      next = now + std::min<Steady::duration>(kTick, due);
    } else if (now >= next) {
      driver.Tick(std::chrono::duration<double>(now - last).count());
      last = now;
      next = std::max(next + kTick, now + std::chrono::milliseconds(1));
      server.SetSilent(driver.IsSilent());
      sim::PublishState(driver.PublishedState(), space);
    }
    // Sleeps until the next tick unless a client's request or a typed line comes first.
    server.RunOnce(sim::TickWaitMilliseconds(next - Steady::now()), handler, input.WakeFd());
    input.Poll(execute);
    if (replay) {
      PrintMessages(*replay);
      continue;
    }
    sim::PublishState(driver.PublishedState(), space);
    PrintMessages(driver);
  }
  PrintMessages(driver);
  server.Stop();
  fs::remove_all(ownFolder, ignored);
  return 0;
}
