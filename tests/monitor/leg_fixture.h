#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "geo/airport_database.h"
#include "monitor/connection_control.h"
#include "monitor/error_counter.h"
#include "monitor/monitor.h"
#include "monitor/sample_hooks.h"
#include "records/app_folders.h"
#include "records/flight_log.h"
#include "records/leg_recording_source.h"
#include "records/logs.h"
#include "session/run_core.h"
#include "sim/aircraft_state.h"
#include "sim/offset_space.h"
#include "sim/publisher.h"
#include "sim/request_processor.h"
#include "simlink/fsuipc_client.h"
#include "simlink/in_process_transport.h"
#include "simlink/sim_config_files.h"
#include "simlink/sim_readers.h"
#include "support/fake_user_interface.h"
#include "util/clock.h"
#include "util/date_time.h"
#include "util/paths.h"
#include "util/version.h"

namespace quilvane::testing {

// Reports that record what they were asked to write, and pass the work on to
// `forwardTo` when a test wants real files.
class FakeReporter final : public LegReporter {
 public:
  ReportFile BuildSummaryImage(const FinishedLeg& leg) override {
    images.push_back(leg.leg);
    if (duringImage) {
      duringImage();
    }
    ReportFile file = forwardTo != nullptr ? forwardTo->BuildSummaryImage(leg) : ReportFile{"summary.jpg", true, {}};
    return failImage ? ReportFile{file.path, false, "No space left on device"} : file;
  }
  ReportFile WriteFlightLog(const FinishedLeg& leg) override {
    flightLogs.push_back(leg.leg);
    return forwardTo != nullptr ? forwardTo->WriteFlightLog(leg) : ReportFile{"flightlog.txt", true, {}};
  }
  std::vector<LegRecord> images;
  std::vector<LegRecord> flightLogs;
  LegReporter* forwardTo = nullptr;
  std::function<void()> duringImage;  // runs while the image is made (a map download's time)
  bool failImage = false;             // the image cannot be written (a full disk)
};

// The real flight log beside an image that is only named: the image's path is the
// one the program gives it (OUTPUT/<day>/FlightLog_<HH-mm-ss>.JPG), but no image is
// made.
class FlightLogOnlyReporter final : public LegReporter {
 public:
  FlightLogOnlyReporter(const AppFolders& folders, const Clock& clock, const FormatLocale& locale,
                        const FsuipcClient& client, const Logs& logs)
      : m_folders(folders), m_clock(clock), m_locale(locale), m_client(client), m_logs(logs) {}

  ReportFile BuildSummaryImage(const FinishedLeg& leg) override;
  ReportFile WriteFlightLog(const FinishedLeg& leg) override;

  // The path of the last flight log written.
  std::filesystem::path lastFlightLog;

  // The leg's recording, named in the flight log as the program does (null: none).
  const LegRecordingSource* recording = nullptr;

 private:
  const AppFolders& m_folders;
  const Clock& m_clock;
  const FormatLocale& m_locale;
  const FsuipcClient& m_client;
  const Logs& m_logs;
};

// Warnings that are counted, never shown.
class FakeWarnings final : public WarningPresenter {
 public:
  void ShowWarning(int kind) override { shown.push_back(kind); }
  std::vector<int> shown;
};

// Position reports that are counted, and handed on to a real reporter when one is set.
class FakePositions final : public PositionReporter {
 public:
  void SendPosition(const SimSample& sample, const LegRecord& leg) override {
    sent.push_back(sample.Latitude);
    if (forwardTo != nullptr) {
      forwardTo->SendPosition(sample, leg);
    }
  }
  std::vector<double> sent;
  PositionReporter* forwardTo = nullptr;
};

// A whole program below the window: the monitor and the connection control over
// the in-process link to a stand-in simulator, on a manual clock, with real log
// files in a temporary application folder. A test moves the aircraft by changing
// `aircraft` and calling Tick().
class LegFixture : public ::testing::Test {
 protected:
  LegFixture();
  ~LegFixture() override;

  void SetUp() override;

  // Moves both clocks on by `seconds`, publishes the aircraft and runs one timer tick.
  void Tick(double seconds = 1.0);

  // From now on the leg's end writes a real flight log (see FlightLogOnlyReporter).
  void UseRealFlightLog() { m_reporter.forwardTo = &m_flightLogReporter; }

  // Ticks until the leg state is `state` or `maxTicks` passed; true when reached.
  bool TickUntil(std::int16_t state, int maxTicks = 20);

  // Connects (first activation) and runs the first cycle.
  void ConnectAndSettle();

  // Brings a parked, ready aircraft to EnRoute through a clean take-off roll.
  void StartLegAndTakeOff();

  // Lands and rolls out until Landed.
  void Land();

  // Arrives at LSZB, lands and hands the baton on.
  void ArriveLandAndDrop();

  // The lines of today's system log (or of `day`), without their time stamps.
  std::vector<std::string> SystemLogLines(const std::string& day = "") const;

  // The lines of the current leg's error log, without their time stamps.
  std::vector<std::string> ErrorLogLines() const;

  // The lines joined for a failure message.
  static std::string Joined(const std::vector<std::string>& lines);

  // Whether `lines` holds `line` exactly.
  static bool Contains(const std::vector<std::string>& lines, const std::string& line);

  // How many lines begin with `prefix`.
  static int CountStartingWith(const std::vector<std::string>& lines, const std::string& prefix);

  std::filesystem::path m_appFolder;
  FormatLocale m_locale;
  ManualClock m_clock;
  sim::AircraftState aircraft;
  sim::OffsetSpace m_space;
  sim::RequestProcessor m_processor;
  InProcessTransport m_transport;
  FakeUserInterface m_ui;
  FakeReporter m_reporter;
  FakeWarnings m_warnings;
  FakePositions m_positions;
  MonitorSettings m_settings;
  RunCore m_run;
  // The run's parts, by the names the tests use.
  FsuipcClient& m_client;
  SimReader& m_reader;
  SimConfigFiles& m_config;
  AppFolders& m_folders;
  Logs& m_logs;
  ErrorCounter& m_errors;
  AirportDatabase& m_airports;
  Monitor& m_monitor;
  ConnectionControl& m_connection;
  FlightLogOnlyReporter m_flightLogReporter;
};

}  // namespace quilvane::testing
