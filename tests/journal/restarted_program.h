#pragma once

#include <optional>

#include "journal/leg_journal.h"
#include "leg_fixture.h"

namespace quilvane::testing {

// A second start of the program on the same application folder, stand-in and
// clock as a leg fixture, as after the first one was killed: its own run (link, logs,
// error counter, airport table read from the folder's DATA, monitor) and journal.
struct RestartedProgram {
  explicit RestartedProgram(sim::RequestProcessor& processor, const std::filesystem::path& appFolder,
                            ManualClock& clock, const FormatLocale& locale, const MonitorSettings& settings)
      : transport([&processor](std::span<std::uint8_t> buffer) { return processor.Process(buffer); }),
        run(RunCoreConfig(appFolder, locale, [appFolder] { return Utf8FromPath(appFolder / "appdata"); }),
            RunCorePorts{transport, clock, ui, flightLogReporter, warnings, positions, settings}),
        client(run.Client()),
        reader(run.Reader()),
        config(run.SimConfig()),
        folders(run.Folders()),
        logs(run.GetLogs()),
        errors(run.Errors()),
        monitor(run.GetMonitor()),
        connection(run.Connection()),
        flightLogReporter(folders, clock, locale, client, logs),
        journal(folders.DataFolder() / LegJournal::kFileName, clock, logs, ui, locale) {
    monitor.AddLegObserver(&journal);
    connection.StartUp();
    monitor.View().timerInterval = 1000;
  }

  // The aircraft as the restarted program reads it before its first cycle.
  std::optional<LoadedAircraft> Loaded() {
    if (!client.IsOpen()) {
      return std::nullopt;
    }
    return LoadedAircraft{reader.ReadAircraftTitle(), reader.ReadAircraftCounter()};
  }

  InProcessTransport transport;
  FakeUserInterface ui;
  FakeWarnings warnings;
  FakePositions positions;
  RunCore run;
  FsuipcClient& client;
  SimReader& reader;
  SimConfigFiles& config;
  AppFolders& folders;
  Logs& logs;
  ErrorCounter& errors;
  Monitor& monitor;
  ConnectionControl& connection;
  FlightLogOnlyReporter flightLogReporter;
  LegJournal journal;
};

}  // namespace quilvane::testing
