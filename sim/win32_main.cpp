// quilvane-sim for Windows: the stand-in simulator behind the real window-message
// link. It shows a window of the interface's class and serves a parked aircraft
// whose clock runs, or flies a scenario file (--scenario), so that the Windows link and
// the Windows program can be checked without the simulator (on Linux under Wine).
#include <shlobj.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "sim/aircraft_profile.h"
#include "sim/flight_model.h"
#include "sim/flight_setup.h"
#include "sim/offset_space.h"
#include "sim/publisher.h"
#include "sim/request_processor.h"
#include "sim/scenario.h"
#include "sim/sim_driver.h"
#include "sim/sim_files.h"
#include "sim/sim_options.h"
#include "sim/sim_setup.h"
#include "sim/win32_server.h"
#include "simlink/link_names.h"
#include "util/clock.h"

namespace {

using namespace quilvane;

// The model's tick, 20 per second.
constexpr unsigned kTickMs = 50;

// The user's application-data folder as the simulator and Quilvane find it
// (CSIDL_APPDATA); empty when the system cannot say.
std::filesystem::path UserAppDataFolder() {
  wchar_t buffer[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) {
    return {};
  }
  return std::filesystem::path(buffer);
}

// A light single at the gate in Zurich, bound for Geneva, on the PC's clock.
sim::FlightSetup ParkedSetup(const Clock& pcClock) {
  sim::FlightSetup setup;
  setup.departure = {"", 47.458056, 8.548056, 1416};
  setup.destination = {"", 46.238098, 6.108950, 1411};
  setup.aircraft = sim::DefaultProfile(sim::EngineType::Piston);
  setup.windDirectionDegrees = 250;
  setup.windSpeedKnots = 8;
  setup.localTime = pcClock.LocalNow();
  setup.zoneOffsetMinutes = static_cast<std::int16_t>(pcClock.TimeZone().biasMinutes);
  return setup;
}

// The parked aircraft of the link checks, on the PC's clock.
int ServeParked(const sim::SimOptions& options, const Clock& pcClock) {
  const std::string windowClass = options.windowClass.empty() ? std::string(kFallbackWindowClass) : options.windowClass;
  std::string problem;
  sim::FlightModel model(ParkedSetup(pcClock));
  sim::OffsetSpace space;
  const auto publish = [&] {
    sim::AircraftState state = model.State();
    state.fsuipcVersion = options.fsuipcVersion.value_or(state.fsuipcVersion);  // 3.624 unless given
    state.simVersionWord = options.fs2002 ? sim::kFs2002Word : sim::kFs2004Word;
    sim::PublishState(state, space);
  };
  sim::RequestProcessor processor(space, [&](std::uint32_t offset, std::uint32_t count) {
    if (sim::WritesPublishedClock(offset, count)) {
      // The client set our clock: run on from the time it wrote.
      model.SetLocalTime(sim::ReadPublishedClock(space, model.State().localTime));
    }
  });
  publish();

  sim::Win32Server server;
  const std::string title =
      "quilvane-sim - " + std::string(options.fs2002 ? "FS2002" : "FS2004") + " as " + windowClass;
  const auto handler = [&](std::span<std::uint8_t> buffer) { return processor.Process(buffer); };
  if (!server.Open(windowClass, title, handler, problem)) {
    std::fprintf(stderr, "quilvane-sim: %s\n", problem.c_str());
    return 1;
  }
  std::printf("quilvane-sim: serving as %s\n", windowClass.c_str());
  std::fflush(stdout);

  using Steady = std::chrono::steady_clock;
  Steady::time_point last = Steady::now();
  const int code = server.Run(kTickMs, [&] {
    const Steady::time_point now = Steady::now();
    model.Advance(std::chrono::duration<double>(now - last).count());
    last = now;
    publish();
  });
  server.Close();
  return code;
}

// A scripted leg, flown as the POSIX stand-in flies it (started by --autostart).
int ServeScenario(const sim::SimOptions& options, const Clock& pcClock) {
  std::string problem;
  sim::Scenario scenario;
  const std::vector<std::filesystem::path> lists{options.airportsFile.empty()
                                                     ? std::filesystem::path(QUILVANE_SOURCE_DATA_DIR) / "airports.txt"
                                                     : options.airportsFile};
  if (!sim::LoadScenario(options, lists, scenario, problem)) {
    std::fprintf(stderr, "quilvane-sim: %s\n", problem.c_str());
    return 2;
  }
  sim::ApplySimOptions(options, pcClock, scenario);
  std::error_code ec;
  const std::filesystem::path own =
      std::filesystem::temp_directory_path(ec) / ("quilvane-sim-" + std::to_string(GetCurrentProcessId()));
  sim::SimFilesSetup filesSetup;
  if (options.userAppData) {
    // Quilvane reads FS9.CFG from the user's application data and nowhere else.
    filesSetup.appDataFolder = UserAppDataFolder();
    if (filesSetup.appDataFolder.empty()) {
      std::fprintf(stderr, "quilvane-sim: --user-appdata: the application-data folder is not known\n");
      return 2;
    }
  } else {
    filesSetup.appDataFolder = !options.appDataFolder.empty() ? options.appDataFolder : own / "appdata";
  }
  filesSetup.installFolder =
      !options.dataFolder.empty() ? options.dataFolder : own / (scenario.fs2002 ? "FS2002" : "FS9");
  filesSetup.fs2002 = scenario.fs2002;
  sim::SimFiles files(filesSetup);
  sim::SimDriver driver(scenario, &files);
  if (options.autostartSeconds) {
    driver.SetAutostart(*options.autostartSeconds);
  }
  if (!driver.WriteFiles(problem)) {
    std::fprintf(stderr, "quilvane-sim: %s\n", problem.c_str());
    return 1;
  }
  sim::OffsetSpace space;
  sim::RequestProcessor processor(space, [&](std::uint32_t offset, std::uint32_t count) {
    if (sim::WritesPublishedClock(offset, count)) {
      driver.Model().SetLocalTime(sim::ReadPublishedClock(space, driver.Model().State().localTime));
    }
  });
  sim::PublishState(driver.PublishedState(), space);
  const std::string windowClass = options.windowClass.empty() ? std::string(kFallbackWindowClass) : options.windowClass;
  sim::Win32Server server;
  const auto handler = [&](std::span<std::uint8_t> buffer) { return processor.Process(buffer); };
  if (!server.Open(windowClass, "quilvane-sim - scripted leg as " + windowClass, handler, problem)) {
    std::fprintf(stderr, "quilvane-sim: %s\n", problem.c_str());
    return 1;
  }
  std::printf("quilvane-sim: serving a scripted leg as %s\n", windowClass.c_str());
  std::printf("quilvane-sim: simulator settings in %s\n", files.SimConfigPath().string().c_str());
  if (!scenario.fs2002 && !options.userAppData) {
    std::printf("quilvane-sim: Quilvane reads them only with --user-appdata\n");
  }
  std::fflush(stdout);
  using Steady = std::chrono::steady_clock;
  Steady::time_point last = Steady::now();
  const int code = server.Run(kTickMs, [&] {
    const Steady::time_point now = Steady::now();
    driver.Tick(std::chrono::duration<double>(now - last).count());
    last = now;
    sim::PublishState(driver.PublishedState(), space);
    for (const std::string& message : driver.TakeMessages()) {
      std::printf("quilvane-sim: %s\n", message.c_str());
    }
    std::fflush(stdout);
    if (driver.ExitRequested()) {
      // A scenario's "exit" ends the run as it does on the other systems.
      PostQuitMessage(0);
    }
  });
  server.Close();
  std::filesystem::remove_all(own, ec);
  return code;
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
  if (!options.replayFile.empty()) {
    std::fprintf(stderr, "quilvane-sim: --replay is served by the Linux build only\n");
    return 2;
  }
  SystemClock pcClock;
  if (options.scenarioFile.empty()) {
    return ServeParked(options, pcClock);
  }
  return ServeScenario(options, pcClock);
}
