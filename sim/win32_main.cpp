// quilvane-sim for Windows: the stand-in simulator behind the real window-message
// link. It shows a window of the interface's class and serves a parked aircraft
// whose clock runs, so that the Windows link can be checked without the simulator
// (on Linux under Wine). Close its window to end it.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "sim/aircraft_profile.h"
#include "sim/flight_model.h"
#include "sim/flight_setup.h"
#include "sim/offset_space.h"
#include "sim/publisher.h"
#include "sim/request_processor.h"
#include "sim/scenario.h"
#include "sim/win32_server.h"
#include "simlink/link_names.h"
#include "util/clock.h"

namespace {

using namespace quilvane;

// The model's tick, 20 per second.
constexpr unsigned kTickMs = 50;

// The simulator version words: the mark in the high half, the version number below.
constexpr std::uint32_t kFs2004Word = 0xFADE0007;
constexpr std::uint32_t kFs2002Word = 0xFADE0006;

// The clock offsets a client may write (hour, minute, second ... year).
constexpr std::uint32_t kClockFirst = 0x0238;
constexpr std::uint32_t kClockEnd = 0x0242;

struct Options {
  std::string windowClass = std::string(kFallbackWindowClass);
  bool fs2002 = false;
  std::uint32_t fsuipcVersion = 0x36240000;  // 3.624
  bool help = false;
};

const char* UsageText() {
  return "Usage: quilvane-sim [options]\n"
         "The stand-in simulator on Windows: shows a window of the interface's class and serves\n"
         "a Cessna parked at Zurich over the window-message link. Close the window to end it.\n\n"
         "  --class NAME         window class to present: FS98MAIN (default) or UIPCMAIN\n"
         "  --fs2002             be FS2002 instead of FS2004\n"
         "  --fsuipc-version V   interface version, e.g. 3.44 (outdated) or 0x19980004 (refused)\n"
         "  --help               this text\n";
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& problem) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--fs2002") {
      options.fs2002 = true;
    } else if (arg == "--class" && hasValue) {
      options.windowClass = argv[++i];
      if (options.windowClass != kPrimaryWindowClass && options.windowClass != kFallbackWindowClass) {
        problem = "unknown window class " + options.windowClass + " (UIPCMAIN or FS98MAIN)";
        return false;
      }
    } else if (arg == "--fsuipc-version" && hasValue) {
      if (!sim::ParseFsuipcVersion(argv[++i], options.fsuipcVersion)) {
        problem = "--fsuipc-version needs a version such as 3.44 or a word such as 0x34400000";
        return false;
      }
    } else {
      problem = "unknown option or missing value: " + std::string(arg) + " (try --help)";
      return false;
    }
  }
  return true;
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

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string problem;
  if (!ParseOptions(argc, argv, options, problem)) {
    std::fprintf(stderr, "quilvane-sim: %s\n", problem.c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", UsageText());
    return 0;
  }

  SystemClock pcClock;
  sim::FlightModel model(ParkedSetup(pcClock));
  sim::OffsetSpace space;
  const auto publish = [&] {
    sim::AircraftState state = model.State();
    state.fsuipcVersion = options.fsuipcVersion;
    state.simVersionWord = options.fs2002 ? kFs2002Word : kFs2004Word;
    sim::PublishState(state, space);
  };
  sim::RequestProcessor processor(space, [&](std::uint32_t offset, std::uint32_t count) {
    if (offset < kClockEnd && offset + count > kClockFirst) {
      // The client set our clock: run on from the time it wrote.
      model.SetLocalTime(sim::ReadPublishedClock(space, model.State().localTime));
    }
  });
  publish();

  sim::Win32Server server;
  const std::string title =
      "quilvane-sim - " + std::string(options.fs2002 ? "FS2002" : "FS2004") + " as " + options.windowClass;
  const auto handler = [&](std::span<std::uint8_t> buffer) { return processor.Process(buffer); };
  if (!server.Open(options.windowClass, title, handler, problem)) {
    std::fprintf(stderr, "quilvane-sim: %s\n", problem.c_str());
    return 1;
  }
  std::printf("quilvane-sim: serving as %s\n", options.windowClass.c_str());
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
