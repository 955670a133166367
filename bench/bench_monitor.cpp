// The monitor cycle's own work, in-process: a full cycle on the ground with a
// large airport table whose lookup cache is missed every time, and a full cycle
// in flight.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "geo/airport_database.h"
#include "monitor/connection_control.h"
#include "monitor/error_counter.h"
#include "monitor/monitor.h"
#include "monitor/sample_hooks.h"
#include "records/app_folders.h"
#include "records/logs.h"
#include "sim/aircraft_state.h"
#include "sim/offset_space.h"
#include "sim/publisher.h"
#include "sim/request_processor.h"
#include "simlink/fsuipc_client.h"
#include "simlink/in_process_transport.h"
#include "simlink/sim_config_files.h"
#include "simlink/sim_readers.h"
#include "util/paths.h"
#include "util/user_interface.h"

namespace {

using namespace quilvane;

// Shows nothing, answers every question yes and returns the given answer from an input box, so no
// cycle ever waits on a person.
class QuietUserInterface final : public UserInterface {
 public:
  void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
  bool AskYesNo(const std::string&, const std::string&, MessageIcon, DefaultButton) override { return true; }
  std::string InputBox(const std::string&, const std::string&, const std::string& answer) override { return answer; }
  void Beep() override {}
  void SetBusyCursor(bool) override {}
  void ProcessPendingEvents() override {}
  void OpenWithViewer(const std::filesystem::path&) override {}
};

// One object serves as all three reporters: images and logs come back as empty paths, and warnings
// and positions are dropped, so only the monitor's own work is timed.
class NoReports final : public LegReporter, public WarningPresenter, public PositionReporter {
 public:
  std::filesystem::path BuildSummaryImage(const LegRecord&) override { return {}; }
  std::filesystem::path WriteFlightLog(const LegRecord&) override { return {}; }
  void ShowWarning(int) override {}
  void SendPosition(const SimSample&) override {}
};

// The program below the window, linked in-process to a parked aircraft, with
// 32 767 airports in the table.
class Program {
 public:
  // Members are built in declaration order, not in the order of this list. Each one is declared
  // after the members it is handed, so moving a declaration can hand a member one that is not yet
  // built.
  Program()
      : m_folder(std::filesystem::temp_directory_path() / ("quilvane-bench-monitor-" + std::to_string(getpid()))),
        m_processor(m_space),
        m_transport([this](std::span<std::uint8_t> buffer) { return m_processor.Process(buffer); }),
        m_client(m_transport),
        m_clock(38000.5),
        m_reader(m_client, m_clock),
        m_config(m_reader, m_clock, m_locale, [this] { return Utf8FromPath(m_folder / "appdata"); }),
        m_folders(m_folder, m_clock),
        m_logs(m_folders, m_clock, m_locale),
        m_errors(m_logs, m_clock, m_locale),
        m_airports(m_folder / "DATA"),
        m_monitor(MonitorContext{m_reader, m_config, m_errors, m_logs, m_clock, m_ui, m_reports, m_reports, m_reports,
                                 m_settings, m_locale}),
        m_connection(m_monitor, m_client, m_config, m_logs, m_ui, m_reports, m_locale, "Quilvane") {
    // m_config looks for the simulator's settings below the folder its lambda returns; this gives
    // it a configuration file with crash detection and weather entries to read.
    std::filesystem::create_directories(m_folder / "appdata" / "Microsoft" / "FS9");
    std::ofstream(m_folder / "appdata" / "Microsoft" / "FS9" / "FS9.CFG")
        << "[REALISM]\nCrashDetection=1\nStressDamage=True\nUnlimitedFuel=False\n"
        << "[Weather]\nLoadWeather=1\nDownloadWindsAloft=1\nDisableTurbulence=0\n";
    // The fixed seed gives every run the same table. LSZH sits at index 0, and the loop adds
    // indices 1 to 32 766, making 32 767 airports.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> latitude(-60, 70);
    std::uniform_real_distribution<double> longitude(-180, 180);
    m_airports.AddAirport("LSZH", 47.458056, 8.548056);
    for (int i = 1; i < 32767; ++i) {
      m_airports.AddAirport("X" + std::to_string(i), latitude(random), longitude(random));
    }
    // The parked position is within 0.0001 degrees of LSZH, so on the ground the nearest airport
    // is that one entry among the random ones.
    aircraft.latitude = 47.458;
    aircraft.longitude = 8.548;
    aircraft.onGround = true;
    aircraft.totalWeightPounds = 2400;
    aircraft.title = "Cessna Skyhawk 172SP";
    aircraft.localTime = 38000.5;
    aircraft.fsuipcVersion = 0x34550007;
    sim::PublishState(aircraft, m_space);
    WireSampleHooks(m_reader.Hooks(), m_errors, m_config, m_airports, m_clock, m_locale);
    m_connection.StartUp();
    m_connection.Form_Activate();
  }
  ~Program() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  // Changes to `aircraft` reach the monitor only through this copy into the offset space. Every
  // change must be followed by Publish before the next Timer1_Timer.
  void Publish() { sim::PublishState(aircraft, m_space); }

  std::filesystem::path m_folder;
  FormatLocale m_locale;
  sim::AircraftState aircraft;
  sim::OffsetSpace m_space;
  sim::RequestProcessor m_processor;
  InProcessTransport m_transport;
  FsuipcClient m_client;
  ManualClock m_clock;
  SimReader m_reader;
  SimConfigFiles m_config;
  AppFolders m_folders;
  Logs m_logs;
  ErrorCounter m_errors;
  AirportDatabase m_airports;
  QuietUserInterface m_ui;
  NoReports m_reports;
  MonitorSettings m_settings;
  // m_monitor is handed m_reports three times, once as each of its reporter interfaces.
  Monitor m_monitor;
  ConnectionControl m_connection;
};

void BM_FullCycleOnGroundCacheMissed(benchmark::State& state) {
  Program program;
  // One untimed cycle first, so that no work done only on the first cycle lands in the
  // measurement.
  program.m_monitor.Timer1_Timer();
  double offset = 0.15;
  for (auto _ : state) {
    // Far enough from the last hit (0.1 degrees) to miss the cache, near enough to stay clear of the jump check.
    program.aircraft.latitude = 47.458 + offset;
    // The latitude alternates between 47.608 and 47.308, each 0.15 degrees from the parked
    // position, so consecutive cycles are 0.3 degrees apart.
    offset = -offset;
    program.Publish();
    program.m_monitor.Timer1_Timer();
  }
  // Only the last cycle's sample is checked: it confirms that the lookup still found LSZH after
  // the cache misses.
  if (!program.m_monitor.Sample().NearAirportFound) {
    state.SkipWithError("no airport found");
  }
}
BENCHMARK(BM_FullCycleOnGroundCacheMissed);

void BM_FullCycleInFlight(benchmark::State& state) {
  Program program;
  program.m_monitor.Timer1_Timer();
  // Start is clicked on the ground, then the aircraft is published airborne with flight speeds,
  // and one cycle turns the leg en route. If it does not, the benchmark is skipped before any
  // timing.
  program.m_monitor.cmdStart_Click();
  program.aircraft.onGround = false;
  program.aircraft.groundSpeedKnots = 140;
  program.aircraft.indicatedKnots = 130;
  program.aircraft.altitudeFeet = 5000;
  program.Publish();
  program.m_monitor.Timer1_Timer();
  if (program.m_monitor.LegState() != EnRoute) {
    state.SkipWithError("not en route");
    return;
  }
  for (auto _ : state) {
    // Each cycle moves the aircraft north by a small, steady step, so the position changes without
    // triggering any check.
    program.aircraft.latitude += 1e-4;
    program.Publish();
    program.m_monitor.Timer1_Timer();
  }
  // Any counted error means the cycles took an error path rather than plain cruise, so the timing
  // would not be of a clean in-flight cycle.
  if (program.m_monitor.Leg().ER_ErrorCount != 0) {
    state.SkipWithError("the flight counted errors");
  }
}
BENCHMARK(BM_FullCycleInFlight);

}  // namespace
