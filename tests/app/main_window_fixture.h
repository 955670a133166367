#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frm_main.h"
#include "net/qt_http_client.h"
#include "records/qt_summary_renderer.h"
#include "session/session.h"
#include "settings/memory_secret_store.h"
#include "settings/memory_settings_store.h"
#include "settings/warning_dialog.h"
#include "sim/aircraft_state.h"
#include "sim/offset_space.h"
#include "sim/publisher.h"
#include "sim/request_processor.h"
#include "simlink/in_process_transport.h"
#include "support/fake_user_interface.h"
#include "util/clock.h"

namespace quilvane::testing {

// The one application object of this test program, made on first use.
QApplication& TestApplication();

// Reports that only count the legs they were given.
class CountingReporter final : public LegReporter {
 public:
  ReportFile BuildSummaryImage(const FinishedLeg& /*leg*/) override { return {{}, true, {}}; }
  ReportFile WriteFlightLog(const FinishedLeg& leg) override {
    legs.push_back(leg.leg);
    return {{}, true, {}};
  }
  std::vector<LegRecord> legs;
};

// Warning dialogs that are counted and closed with OK at once.
class CountingWarningDialog final : public WarningDialog {
 public:
  void Run(WarningModel& model) override {
    shown.push_back(model.Caption());
    if (onRun) {
      onRun();
    }
  }
  std::vector<std::string> shown;
  std::function<void()> onRun;  // what a test looks at while the dialog would show
};

// The real main window over a whole Session, linked in process to a stand-in
// simulator, on a manual clock, offscreen. A test moves `aircraft` and calls Tick(),
// which runs Timer1's handler as the timer would.
class MainWindowFixture : public ::testing::Test {
 protected:
  MainWindowFixture();
  ~MainWindowFixture() override;

  // Builds the session and the window with `reduceNoFocus`, shows it and lets it connect.
  // The settings come from `settingsStore` (empty: the defaults); the reports are
  // only counted unless `realReports`.
  void OpenWindow(int reduceNoFocus = 0, bool realReports = false);

  // Moves both clocks on, publishes the aircraft and fires Timer1 once.
  void Tick(double seconds = 1.0);

  // Ticks until `state` or `maxTicks`; true when reached.
  bool TickUntil(std::int16_t state, int maxTicks = 20);

  // Rolls past 5 kt (the take-off) and climbs away: up at 4000 ft, 110 kt.
  void TakeOff();

  // Clicks a button as the pilot would.
  void Click(const char* name);

  // Finds a control by its object name; fails the test when it is missing.
  template <typename T>
  T* Find(const QString& name) {
    T* widget = m_window->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }

  // The caption of a button, and whether a control shows in the window.
  std::string Caption(const char* button);
  bool Shows(const char* name);

  // The background colour a lamp paints, as a Windows colour value.
  std::uint32_t LampColor(const QString& name);

  // The lines of today's system log, without their time stamps.
  std::vector<std::string> SystemLogLines() const;

  std::filesystem::path m_folder;
  std::filesystem::path m_appFolder;          // the application folder (m_folder/app unless a test moves it)
  std::string m_mapService;                   // where route maps are asked for; empty: the default service
  DayCount m_startAt = 0;                     // the PC's local time when the window opens; 0: the fixture's start
  bool m_simulatorAtStart = true;             // false: no simulator answers the first connect
  ManualClock* m_clock = nullptr;             // owned by the session
  InProcessTransport* m_transport = nullptr;  // owned by the session: its faults break the link
  sim::AircraftState aircraft;
  sim::OffsetSpace m_space;
  std::unique_ptr<sim::RequestProcessor> m_processor;
  FakeUserInterface m_ui;
  MemorySettingsStore settingsStore;
  SettingsStore* m_store = &settingsStore;  // the store the session reads; a test may point it elsewhere
  MemorySecretStore secrets{true};
  QtHttpClient m_http{std::chrono::milliseconds(2000)};
  QtSummaryRenderer m_renderer;
  CountingWarningDialog m_warningDialog;
  CountingReporter m_reporter;
  std::unique_ptr<Session> m_session;
  std::unique_ptr<frmMain> m_window;
};

}  // namespace quilvane::testing
