// quilvane-sim: the stand-in simulator. It serves the interface's request buffer
// over the POSIX link so that Quilvane can be run and tested without the real
// simulator.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/aircraft_state.h"
#include "sim/offset_space.h"
#include "sim/posix_server.h"
#include "sim/publisher.h"
#include "sim/request_processor.h"
#include "simlink/posix_link.h"
#include "util/clock.h"

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int /*signal*/) {
  g_stopRequested = 1;
}

struct Options {
  std::filesystem::path runtimeFolder = quilvane::DefaultRuntimeFolder();
  std::string windowClass = std::string(quilvane::kPrimaryWindowClass);
  bool fs2002 = false;
  std::uint32_t fsuipcVersion = 0x36240000;
};

void PrintHelp() {
  std::printf(
      "Usage: quilvane-sim [options]\n"
      "Serves a parked aircraft to Quilvane over the local link.\n\n"
      "  --runtime-dir DIR  folder of the link's sockets (default: the user's runtime folder)\n"
      "  --class NAME       window class to present: UIPCMAIN (default) or FS98MAIN\n"
      "  --fs2002           present FS2002 instead of FS2004\n"
      "  --fsuipc-version W interface version word, e.g. 0x34400000 for 3.440\n"
      "  --help             this text\n");
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      std::exit(0);
    } else if (arg == "--runtime-dir" && i + 1 < argc) {
      options.runtimeFolder = argv[++i];
    } else if (arg == "--class" && i + 1 < argc) {
      options.windowClass = argv[++i];
      if (options.windowClass != quilvane::kPrimaryWindowClass &&
          options.windowClass != quilvane::kFallbackWindowClass) {
        std::fprintf(stderr, "quilvane-sim: unknown window class %s\n", options.windowClass.c_str());
        return false;
      }
    } else if (arg == "--fsuipc-version" && i + 1 < argc) {
      options.fsuipcVersion = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 0));
    } else if (arg == "--fs2002") {
      options.fs2002 = true;
    } else {
      std::fprintf(stderr, "quilvane-sim: unknown option %s (try --help)\n", arg.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quilvane;
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    return 2;
  }
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);

  SystemClock pcClock;
  sim::AircraftState state;
  state.latitude = 47.458056;
  state.longitude = 8.548056;
  state.altitudeFeet = 1416;
  state.headingDegrees = 280;
  state.onGround = true;
  state.totalWeightPounds = 2300;
  state.title = "Cessna Skyhawk 172SP";
  state.engineType = 0;
  state.engineCount = 1;
  state.windDirectionDegrees = 250;
  state.windSpeedKnots = 8;
  state.zoneOffsetMinutes = static_cast<std::int16_t>(pcClock.TimeZone().biasMinutes);
  state.localTime = pcClock.LocalNow();
  state.fsuipcVersion = options.fsuipcVersion;
  state.simVersionWord = options.fs2002 ? 0xFADE0006 : 0xFADE0007;

  sim::OffsetSpace space;
  DayCount clockBase = state.localTime;
  DayCount pcBase = pcClock.LocalNow();
  sim::RequestProcessor processor(space, [&](std::uint32_t offset, std::uint32_t count) {
    if (offset < 0x0242 && offset + count > 0x0238) {
      // The client set our clock: run on from the time it wrote.
      state.localTime = sim::ReadPublishedClock(space, state.localTime);
      clockBase = state.localTime;
      pcBase = pcClock.LocalNow();
    }
  });
  sim::PublishState(state, space);

  sim::PosixServer server;
  std::string problem;
  if (!server.Listen(options.runtimeFolder, options.windowClass, problem)) {
    std::fprintf(stderr, "quilvane-sim: %s\n", problem.c_str());
    return 1;
  }
  std::printf("quilvane-sim: serving as %s in %s\n", options.windowClass.c_str(), options.runtimeFolder.c_str());
  std::fflush(stdout);

  const auto handler = [&](std::span<std::uint8_t> buffer) { return processor.Process(buffer); };
  while (g_stopRequested == 0) {
    server.RunOnce(50, handler);
    state.localTime = clockBase + (pcClock.LocalNow() - pcBase);
    sim::PublishState(state, space);
  }
  server.Stop();
  return 0;
}
