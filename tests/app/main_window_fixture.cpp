/*
 * Builds the world the real main window runs in: a temporary folder holding a simulator
 * configuration, an aircraft file and the shipped data, an in-process simulator whose offset space
 * is filled from `aircraft`, and a session on a manual clock. The constructor prepares the folders
 * and the request processor. OpenWindow must be called before Tick, TakeOff, Click or any window
 * query, since all of them use m_window or m_session. Tick moves the PC clock and the simulator's
 * clock on together, republishes the aircraft and fires Timer1's timeout directly, so a test steps
 * the program one cycle at a time. The destructor drops the window before the session and then
 * deletes the whole folder.
 */
#include "main_window_fixture.h"

#include <unistd.h>

#include <QMetaObject>
#include <QTest>
#include <fstream>

#include "settings/settings_defaults.h"
#include "support/log_lines.h"
#include "util/date_time.h"
#include "util/format_locale.h"
#include "util/paths.h"

namespace quilvane::testing {
namespace {

std::filesystem::path UniqueFolder() {
  static int counter = 0;
  // The process id keeps parallel test processes apart, and the counter keeps the fixtures of one
  // process apart, e.g. quilvane-window-4321-1 and then quilvane-window-4321-2.
  return std::filesystem::temp_directory_path() /
         ("quilvane-window-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

}  // namespace

QApplication& TestApplication() {
  // argc and argv are static because QApplication keeps referring to them for as long as it lives.
  static int argc = 1;
  static char name[] = "test_app_qt";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's input devices must not be torn down by the exit handlers.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

MainWindowFixture::MainWindowFixture() : m_folder(UniqueFolder()), m_appFolder(m_folder / "app") {
  TestApplication();
  std::filesystem::create_directories(m_folder / "appdata" / "Microsoft" / "FS9");
  std::ofstream(m_folder / "appdata" / "Microsoft" / "FS9" / "FS9.CFG")
      << "[REALISM]\nCrashDetection=1\nStressDamage=True\nUnlimitedFuel=False\nCrashTolerance=1.5\n"
      << "[Weather]\nLoadWeather=1\nDownloadWindsAloft=1\nDisableTurbulence=0\n";
  std::filesystem::create_directories(m_folder / "fs9" / "Aircraft" / "c172");
  std::ofstream(m_folder / "fs9" / "Aircraft" / "c172" / "AIRCRAFT.CFG")
      << "[Reference Speeds]\nmax_indicated_speed=163\ncruise_speed=124\n";
  // The program's shipped data: a short airport list and the real map files.
  std::filesystem::create_directories(m_folder / "shipped");
  std::ofstream(m_folder / "shipped" / "airports.txt") << "LSZH 47.458056 8.548056\nLSZB 46.912222 7.499167\n";
  for (const char* name : kShippedDataFiles) {
    // copy_file without an error code throws when a file is missing or already there, which fails
    // the fixture's construction.
    std::filesystem::copy_file(std::filesystem::path(QUILVANE_DATA_DIR) / name, m_folder / "shipped" / name);
  }

  aircraft.latitude = 47.458;
  aircraft.longitude = 8.548;
  aircraft.altitudeFeet = 1416;
  aircraft.onGround = true;
  aircraft.totalWeightPounds = 2400;
  aircraft.title = "Cessna Skyhawk 172SP";
  aircraft.counter = 1;
  aircraft.engineType = 0;
  aircraft.engineCount = 1;
  // This matches the ManualClock's start in OpenWindow, 10:00 local time, and the zone offset of
  // -60 matches that clock's time zone state.
  aircraft.localTime = MakeDateTime(2004, 3, 10, 10, 0, 0);
  aircraft.zoneOffsetMinutes = -60;
  aircraft.installationFolder = Utf8FromPath(m_folder / "fs9") + "/";
  aircraft.aircraftPath = "Aircraft\\c172\\c172.air";
  aircraft.fsuipcVersion = 0x34550007;
  sim::PublishState(aircraft, m_space);
  m_processor = std::make_unique<sim::RequestProcessor>(m_space, [this](std::uint32_t offset, std::uint32_t count) {
    // When a request writes the published clock, the aircraft's time is read back from it, so the
    // next PublishState does not overwrite what the program set.
    if (sim::WritesPublishedClock(offset, count)) {
      aircraft.localTime = sim::ReadPublishedClock(m_space, aircraft.localTime);
    }
  });
}

MainWindowFixture::~MainWindowFixture() {
  // The window goes first, as it is built on the session. The session goes next, and with it the
  // clock and transport that the raw pointers refer to.
  m_window.reset();
  m_session.reset();
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

void MainWindowFixture::OpenWindow(int reduceNoFocus, bool realReports) {
  SessionConfig config;
  config.applicationFolder = m_appFolder;
  config.mapServiceAddress = m_mapService;
  config.shippedDataFolder = m_folder / "shipped";
  // This is written before the session exists, so it is the value the session reads.
  m_store->WriteValue(kSettingsSection, "ReduceNoFocus", std::to_string(reduceNoFocus));
  config.appDataFolder = [this] { return Utf8FromPath(m_folder / "appdata"); };
  auto clock = std::make_unique<ManualClock>(MakeDateTime(2004, 3, 10, 10, 0, 0), TimeZoneState{-60, "CET", false});
  // After a kill and restart, m_startAt carries the PC's time forward, so the new session does not
  // start back at 10:00.
  if (m_startAt != 0) {
    clock->SetLocalNow(m_startAt);
  }
  m_clock = clock.get();
  auto transport = std::make_unique<InProcessTransport>(
      [this](std::span<std::uint8_t> buffer) { return m_processor->Process(buffer); });
  m_transport = transport.get();
  m_transport->faults().noServer = !m_simulatorAtStart;
  m_session = std::make_unique<Session>(config, SessionPorts{std::move(transport), std::move(clock), m_ui, *m_store,
                                                             secrets, m_http, m_renderer, m_warningDialog});
  if (!realReports) {
    m_session->SetLegReporter(&m_reporter);
  }
  m_window = std::make_unique<frmMain>(*m_session);
  m_window->show();
  m_window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  // The first activation connects, or says why it cannot.
  if (!m_simulatorAtStart) {
    // Without a simulator, the fixture waits for the failure message of the first connect and then
    // lifts the fault so a later connect can work. Timer1 is not waited for.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_ui.messages.empty(); }));
    m_transport->faults().noServer = false;
    return;
  }
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_window->Timer1().isActive(); }));
}

void MainWindowFixture::Tick(double seconds) {
  m_clock->AdvanceSeconds(seconds);
  // The time is counted in days, so one second is 1/86400 of a day, e.g. Tick(60) adds about
  // 0.000694.
  aircraft.localTime += seconds / 86400.0;
  sim::PublishState(aircraft, m_space);
  if (m_window->Timer1().isActive()) {
    // The timeout signal is invoked synchronously. While the timer is stopped, only the clocks and
    // the published state move.
    QMetaObject::invokeMethod(&m_window->Timer1(), "timeout", Qt::DirectConnection);
  }
}

bool MainWindowFixture::TickUntil(std::int16_t state, int maxTicks) {
  // The loop stops as soon as the state is reached. A state reached on the last allowed tick still
  // returns true.
  for (int i = 0; i < maxTicks && m_session->GetMonitor().LegState() != state; ++i) {
    Tick();
  }
  return m_session->GetMonitor().LegState() == state;
}

void MainWindowFixture::TakeOff() {
  // The first tick rolls at 6 kt while still on the ground. The second shows the aircraft
  // airborne.
  aircraft.groundSpeedKnots = 6;
  Tick();
  aircraft.onGround = false;
  aircraft.groundSpeedKnots = 120;
  aircraft.indicatedKnots = 110;
  aircraft.altitudeFeet = 4000;
  Tick();
}

void MainWindowFixture::Click(const char* name) {
  auto* button = Find<QPushButton>(name);
  ASSERT_NE(button, nullptr);
  // A click on a hidden or disabled button would be ignored without a sign, so this assert makes
  // the test fail instead.
  ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name << " is not clickable";
  QTest::mouseClick(button, Qt::LeftButton);
}

std::string MainWindowFixture::Caption(const char* button) {
  auto* widget = Find<QPushButton>(button);
  return widget != nullptr ? widget->text().toStdString() : std::string();
}

bool MainWindowFixture::Shows(const char* name) {
  auto* widget = Find<QWidget>(name);
  return widget != nullptr && widget->isVisibleTo(m_window.get());
}

std::uint32_t MainWindowFixture::LampColor(const QString& name) {
  auto* lamp = Find<QLabel>(name);
  if (lamp == nullptr) {
    // All ones cannot come from the packing below, whose top byte is always 0.
    return 0xFFFFFFFF;
  }
  // What the label paints: grab it and read a pixel inside its sunken frame.
  const QImage image = lamp->grab().toImage();
  const QColor c = image.pixelColor(4, 4);
  // Red goes in the low byte, with green and then blue above it, e.g. pure red gives 0x0000FF.
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

std::vector<std::string> MainWindowFixture::SystemLogLines() const {
  return LogFileLines(m_session->GetLogs().SystemLogPath());
}

}  // namespace quilvane::testing
