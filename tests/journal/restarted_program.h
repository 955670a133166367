#pragma once

#include <optional>

#include "journal/leg_journal.h"
#include "leg_fixture.h"

namespace quilvane::testing {

// A second start of the program on the same application folder, stand-in and
// clock as a leg fixture, as after the first one was killed: its own link, logs,
// error counter, monitor and journal.
struct RestartedProgram {
  explicit RestartedProgram(sim::RequestProcessor& processor, const std::filesystem::path& appFolder,
                            ManualClock& clock, AirportDatabase& airports, const FormatLocale& locale,
                            const MonitorSettings& settings)
      : transport([&processor](std::span<std::uint8_t> buffer) { return processor.Process(buffer); }),
        client(transport),
        reader(client, clock),
        config(reader, clock, locale, [appFolder] { return Utf8FromPath(appFolder / "appdata"); }),
        folders(appFolder, clock),
        logs(folders, clock, locale),
        errors(logs, clock, locale),
        flightLogReporter(folders, clock, locale, client, logs),
        monitor(MonitorContext{reader, config, errors, logs, clock, ui, flightLogReporter, warnings, positions,
                               settings, locale}),
        connection(monitor, client, config, logs, ui, warnings, locale, "Quilvane"),
        journal(folders.DataFolder() / LegJournal::kFileName, clock, logs, ui, locale) {
    WireSampleHooks(reader.Hooks(), errors, config, airports, clock, locale);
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
  FsuipcClient client;
  SimReader reader;
  SimConfigFiles config;
  AppFolders folders;
  Logs logs;
  ErrorCounter errors;
  FakeUserInterface ui;
  FlightLogOnlyReporter flightLogReporter;
  FakeWarnings warnings;
  FakePositions positions;
  Monitor monitor;
  ConnectionControl connection;
  LegJournal journal;
};

}  // namespace quilvane::testing
