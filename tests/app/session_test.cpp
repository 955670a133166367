// The program's own wiring on the real main window: the settings at start-up, the
// shipped data, the window's place, the real reports with a downloaded route map,
// and the tracking password kept out of every file a leg leaves behind.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "main_window_fixture.h"
#include "net/url_encode.h"
#include "records/flight_log_check.h"
#include "records/route_map_fetch.h"
#include "settings/qt_settings_store.h"
#include "settings/settings_defaults.h"
#include "settings/warning_texts.h"
#include "support/local_http_server.h"

namespace quilvane::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTrackingPage = "/trackhub/frmLogin.aspx";
constexpr const char* kPassword = "Pw&d=#+ 9";

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool Near(const QColor& c, int r, int g, int b) {
  return std::abs(c.red() - r) <= 16 && std::abs(c.green() - g) <= 16 && std::abs(c.blue() - b) <= 16;
}

class SessionTest : public MainWindowFixture {
 protected:
  // Flies the fixture's aircraft from the gate through take-off and landing to "Baton dropped".
  void FlyALeg() {
    Tick();
    Click("cmdStart");
    TakeOff();
    for (int i = 0; i < 300; ++i) {
      aircraft.latitude -= 0.546 / 300;
      aircraft.longitude -= 1.049 / 300;
      Tick();
    }
    aircraft.onGround = true;
    aircraft.altitudeFeet = 1617;
    aircraft.groundSpeedKnots = 0;
    aircraft.indicatedKnots = 0;
    ASSERT_TRUE(TickUntil(Landed));
    Tick();
    Click("cmdStart");
    ASSERT_EQ(Caption("cmdStart"), "Baton dropped");
  }

  // The files of a kind in the day folder of the fixture's clock.
  std::vector<fs::path> Reports(const std::string& extension) const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_folder / "app" / "OUTPUT" / "2004-03-10", ec)) {
      if (entry.path().extension() == extension) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  // Every file under the fixture's folder, as one text.
  std::string AllFiles() const {
    std::string text;
    for (const auto& entry : fs::recursive_directory_iterator(m_folder)) {
      if (entry.is_regular_file()) {
        text += ReadBytes(entry.path());
      }
    }
    return text;
  }
};

TEST_F(SessionTest, StartUpAppliesTheStoredSettingsAndInstallsTheShippedData) {
  settingsStore.WriteValue(kSettingsSection, "RefreshTime", "2500");
  settingsStore.WriteValue(kSettingsSection, "KeepOnTop", "1");
  aircraft.fsuipcVersion = 0x34400000;  // 3.44, older than the supported interface
  sim::PublishState(aircraft, m_space);
  OpenWindow();
  // Sampling every 2.5 s: the timer ticks at its longest, 2 s.
  EXPECT_EQ(m_window->Timer1().interval(), 2000);
  EXPECT_EQ(m_session->CurrentMonitorSettings().RefreshTime, 2500);
  EXPECT_TRUE(m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  const fs::path data = m_folder / "app" / "DATA";
  EXPECT_TRUE(fs::exists(data / "airports.dat")) << "the shipped list became the airport database";
  for (const char* name : kShippedDataFiles) {
    EXPECT_EQ(ReadBytes(data / name), ReadBytes(m_folder / "shipped" / name)) << name;
  }
  // The warnings go to the warning dialog.
  ASSERT_EQ(m_warningDialog.shown.size(), 1u);
  EXPECT_EQ(m_warningDialog.shown[0], WarningTitle(kWarnOutdatedInterface));
}

TEST_F(SessionTest, TheWindowKeepsItsSizeThroughALeg) {
  OpenWindow();
  Tick();
  QCoreApplication::processEvents();
  const QSize atTheGate = m_window->size();
  FlyALeg();
  QCoreApplication::processEvents();
  EXPECT_EQ(m_window->size(), atTheGate);
}

TEST_F(SessionTest, ASilentSimulatorLeavesTheWindowItsEventsBetweenEveryTwoSends) {
  OpenWindow();
  Tick();
  std::vector<int> sendsAtEvents;
  m_ui.onProcessEvents = [this, &sendsAtEvents] {
    sendsAtEvents.push_back(m_transport->SendCount());
    QCoreApplication::processEvents();
  };
  const int before = m_transport->SendCount();
  m_transport->faults().unansweredSends = -1;
  Tick();
  // The clock batch is tried eleven times, as before; then the cycle closes the link.
  ASSERT_EQ(m_transport->SendCount() - before, 11);
  for (int send = before + 1; send <= before + 11; ++send) {
    EXPECT_NE(std::find(sendsAtEvents.begin(), sendsAtEvents.end(), send), sendsAtEvents.end())
        << "no events between send " << send << " and the next";
  }
  EXPECT_FALSE(m_window->Timer1().isActive());
  EXPECT_TRUE(Shows("cmdConnect"));
}

TEST_F(SessionTest, AWindowClosedWhileTheSimulatorIsSilentEndsTheWaitAtOnce) {
  OpenWindow();
  Tick();
  int events = 0;
  m_ui.onProcessEvents = [this, &events] {
    if (++events == 3) {
      m_window->close();
    }
  };
  const int before = m_transport->SendCount();
  m_transport->faults().unansweredSends = -1;
  Tick();
  EXPECT_EQ(m_transport->SendCount() - before, 2) << "no send after the window closed";
  EXPECT_FALSE(m_session->Client().IsOpen());
  const std::vector<std::string> lines = SystemLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Quilvane.EXE closed."), lines.end());
}

TEST_F(SessionTest, AShippedFileThePilotReplacedIsKept) {
  fs::create_directories(m_folder / "app" / "DATA");
  std::ofstream(m_folder / "app" / "DATA" / "GCM_DUMMY.GIF") << "my own";
  OpenWindow();
  EXPECT_EQ(ReadBytes(m_folder / "app" / "DATA" / "GCM_DUMMY.GIF"), "my own");
}

TEST_F(SessionTest, TheWindowReopensWhereItWasClosed) {
  OpenWindow();
  m_window->move(73, 41);
  QCoreApplication::processEvents();
  const QPoint closedAt = m_window->frameGeometry().topLeft();
  ASSERT_TRUE(m_window->close());
  EXPECT_TRUE(settingsStore.ReadValue(kWindowsSection, "Left$frmMain").has_value());
  m_window.reset();
  m_session.reset();
  OpenWindow();
  // The place is set before the first showing, where platforms differ in whether it
  // counts the frame (the offscreen one puts the client area there); far from centred.
  const QPoint frameAt = m_window->frameGeometry().topLeft();
  const QPoint clientAt = m_window->geometry().topLeft();
  EXPECT_TRUE(frameAt == closedAt || clientAt == closedAt)
      << frameAt.x() << "," << frameAt.y() << " / " << clientAt.x() << "," << clientAt.y();
}

TEST_F(SessionTest, AWholeLegWritesTheRealReportsWithTheDownloadedMapAndKeepsThePasswordOut) {
  LocalHttpServer server;
  ASSERT_TRUE(server.Listening());
  const std::string gif = ReadBytes(fs::path(QUILVANE_FIXTURE_DIR) / "route_map.gif");
  server.Route(kMapServicePath, ReplyWith(gif, 200, "OK", "image/gif"));
  server.Route(kTrackingPage, ReplyWith("000"));
  m_ui.onProcessEvents = [] { QCoreApplication::processEvents(); };

  // The settings file of an older install still holds the password.
  const fs::path iniFile = m_folder / "app" / "Quilvane.ini";
  fs::create_directories(iniFile.parent_path());
  {
    QtSettingsStore oldInstall(iniFile);
    oldInstall.WriteValue(kSettingsSection, "TrackingOn", "1");
    oldInstall.WriteValue(kSettingsSection, "ServerURL", server.Url(kTrackingPage));
    oldInstall.WriteValue(kSettingsSection, "Username", "pilot");
    oldInstall.WriteValue(kSettingsSection, "Password", kPassword);
    oldInstall.WriteValue(kSettingsSection, "PositionTime", "30");
    ASSERT_TRUE(oldInstall.Flush());
  }
  QtSettingsStore store(iniFile);
  m_store = &store;
  OpenWindow(0, true);
  m_session->Reporter().SetMapServiceAddress(server.Url(""));
  FlyALeg();

  // The summary image and the flight log beside it.
  const std::vector<fs::path> images = Reports(".JPG");
  const std::vector<fs::path> logs = Reports(".TXT");
  ASSERT_EQ(images.size(), 1u);
  ASSERT_EQ(logs.size(), 2u) << "the flight log and the system log";
  const fs::path flightLog = fs::path(images[0]).replace_extension(".TXT");
  ASSERT_TRUE(fs::exists(flightLog));
  const std::vector<FlightLogCheck> checks = CheckFlightLogBytes(ReadBytes(flightLog));
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].verdict, FlightLogVerdict::Match) << checks[0].problem;
  EXPECT_TRUE(checks[0].review.Consistent());
  EXPECT_NE(ReadBytes(flightLog).find("FS2004"), std::string::npos);
  // The log names the leg's recording for the pilot to post, and the window can find all three.
  const LegReportFiles& reported = m_session->Reporter().LastReportFiles();
  EXPECT_EQ(reported.flightLog, flightLog);
  EXPECT_EQ(reported.image, images[0]);
  ASSERT_FALSE(reported.recording.empty());
  EXPECT_TRUE(fs::exists(reported.recording));
  EXPECT_EQ(checks[0].text.recordingPath, reported.recording.string());

  // The map came from the service: the fixture is purple with a darker disc in the middle.
  const QImage image(QString::fromStdString(images[0].string()));
  ASSERT_EQ(image.size(), QSize(485, 432));
  EXPECT_TRUE(Near(image.pixelColor(20, 60), 0xb4, 0x3c, 0xb4));  // below the touchdown in the corner
  EXPECT_TRUE(Near(image.pixelColor(243, 60), 0x8a, 0x2a, 0x8a));
  bool mapAsked = false;
  bool passwordSent = false;
  for (const ReceivedRequest& request : server.Requests()) {
    mapAsked = mapAsked || request.path == kMapServicePath;
    for (const auto& [key, value] : DecodeQuery(request.query)) {
      passwordSent = passwordSent || (key == "pass" && value == kPassword);
    }
  }
  EXPECT_TRUE(mapAsked);
  EXPECT_TRUE(passwordSent) << "position reports went out with the pilot's login";

  // Shut down; the password moved into the secret store and went only into the requests.
  ASSERT_TRUE(m_window->close());
  ASSERT_TRUE(m_session->SaveSettings());
  m_window.reset();
  m_session.reset();
  EXPECT_EQ(secrets.ReadSecret(kPasswordSecretName), kPassword);
  EXPECT_FALSE(store.ReadValue(kSettingsSection, "Password").has_value());
  const std::string files = AllFiles();
  EXPECT_NE(files.find("Username=pilot"), std::string::npos) << "the settings file is among the files searched";
  EXPECT_EQ(files.find(kPassword), std::string::npos);
  EXPECT_EQ(files.find(UrlEncode(kPassword)), std::string::npos);
}

}  // namespace
}  // namespace quilvane::testing
