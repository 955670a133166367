// Whole legs on the in-process link with live tracking on, against a tracking server
// that answers only when the test lets it, and one that fails for a while.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/leg_fixture.h"
#include "net/position_tracker.h"
#include "net/qt_http_client.h"
#include "net/url_encode.h"
#include "support/local_http_server.h"
#include "util/number_format.h"

namespace quilvane::testing {
namespace {

constexpr const char* kPage = "/trackhub/frmLogin.aspx";
constexpr const char* kPassword = "Pw&d=#+ 9";

// Hands the monitor's calls to the tracker and notes what it did with each.
class ReportSpy final : public PositionReporter {
 public:
  ReportSpy(PositionTracker& tracker, QtHttpClient& http) : m_tracker(tracker), m_http(http) {}
  void SendPosition(const SimSample& sample, const LegRecord& leg) override {
    const double before = m_tracker.LastReportTimer();
    m_tracker.SendPosition(sample, leg);
    if (m_tracker.LastReportTimer() != before) {
      dueLatitudes.push_back(sample.Latitude);
    }
    maxClientOpen = std::max(maxClientOpen, m_http.OpenRequests());
  }
  std::vector<double> dueLatitudes;
  int maxClientOpen = 0;

 private:
  PositionTracker& m_tracker;
  QtHttpClient& m_http;
};

class TrackingLegTest : public LegFixture {
 protected:
  // The program's own time-out, which never runs out here: the server alone decides
  // when a report ends, so nothing depends on how fast the machine is.
  TrackingLegTest() : m_tracker(m_tracking, m_clock, m_http, m_logs), m_spy(m_tracker, m_http) {}

  void SetUp() override {
    LegFixture::SetUp();
    ASSERT_TRUE(m_server.Listening());
    m_server.Route(kPage, Behaving(ServerBehaviour::Hold, "ok"));
    m_tracking.TrackingOn = 1;
    m_tracking.ServerURL = m_server.Url(kPage);
    m_tracking.Username = "pilot";
    m_tracking.Password = kPassword;
    m_tracking.PositionTime = 120;
    m_settings.TrackingOn = 1;
    m_positions.forwardTo = &m_spy;
    m_ui.onProcessEvents = [] { QCoreApplication::processEvents(); };
  }

  // Every file the leg left in the application folder, as one text.
  std::string AllFiles() const {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_appFolder)) {
      if (entry.is_regular_file()) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        text += content.str();
      }
    }
    return text;
  }

  // The system log's lines about the tracking server.
  std::vector<std::string> TrackingLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : SystemLogLines()) {
      if (line.rfind("Position reports", 0) == 0) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  LocalHttpServer m_server;
  Settings m_tracking;
  QtHttpClient m_http;
  PositionTracker m_tracker;
  ReportSpy m_spy;
};

TEST_F(TrackingLegTest, SilentServerNeverHoldsUpTheCycleAndReportsNeverPileUp) {
  StartLegAndTakeOff();
  int ticksReturnedWithAReportOpen = 0;
  // Half an hour from LSZH to LSZB at about 140 kt, a sample a second. The server
  // holds every report and answers those it holds every ten minutes.
  const int seconds = 1800;
  for (int i = 0; i < seconds; ++i) {
    aircraft.latitude -= 0.546 / seconds;
    aircraft.longitude -= 1.049 / seconds;
    Tick();
    if (m_tracker.ReportInFlight()) {
      ++ticksReturnedWithAReportOpen;
    }
    if (i % 600 == 599) {
      m_server.ReleaseHeld();
    }
  }
  Land();
  ASSERT_EQ(m_monitor.LegState(), Landed);
  EXPECT_EQ(m_monitor.Leg().ER_ErrorCount, 0) << Joined(ErrorLogLines());

  // A report was due every 121 s, but never more than one was open, at either end.
  EXPECT_GE(m_spy.dueLatitudes.size(), static_cast<std::size_t>(seconds / 121));
  EXPECT_EQ(m_spy.maxClientOpen, 1);
  EXPECT_EQ(m_server.MaxOpenRequests(), 1);
  // The first report stays open until the first answer, ten minutes into the leg.
  EXPECT_GE(ticksReturnedWithAReportOpen, 599) << "the cycle went on while the server held a report";
  EXPECT_LE(m_server.Requests().size(), m_spy.dueLatitudes.size());
  EXPECT_LT(m_server.Requests().size(), m_spy.dueLatitudes.size()) << "reports due meanwhile were replaced";

  // Once the open report has ended, the last one due goes out, not an older one.
  ASSERT_TRUE(PumpEventsUntil(
      [this] {
        m_server.ReleaseHeld();
        return !m_tracker.ReportInFlight() && !m_tracker.ReportWaiting();
      },
      10000));
  ASSERT_FALSE(m_server.Requests().empty());
  std::string lastLatitude;
  for (const auto& [key, value] : DecodeQuery(m_server.Requests().back().query)) {
    if (key == "lat") {
      lastLatitude = value;
    }
  }
  EXPECT_EQ(lastLatitude, FormatNumber(m_spy.dueLatitudes.back(), "0.00000", FormatLocale{}));
  EXPECT_TRUE(TrackingLines().empty()) << "every report got through";

  // The password went only into the requests.
  const std::string files = AllFiles();
  EXPECT_EQ(files.find(kPassword), std::string::npos);
  EXPECT_EQ(files.find(UrlEncode(kPassword)), std::string::npos);
}

TEST_F(TrackingLegTest, AFailingServerIsLoggedWhenReportsStopAndWhenTheyWorkAgain) {
  // What the server does with the reports of each ten minutes of the leg.
  const ServerRoute periods[] = {
      ReplyWith("ok"), ReplyWith("busy", 503, "Service Unavailable"), ReplyWith("<p>000</p>", 404, "Not Found"),
      ReplyWith("ok"), ReplyWith("moved", 301, "Moved Permanently"),  // nowhere to follow
  };
  // A report ends by the server's answer, a refused connection or the client's own
  // 60 s time-out: the wait only bounds a report that never ends, and a busy machine
  // cannot run out of it.
  constexpr int kReportEnds = 70000;
  // The take-off's own report meets the first period's server too: one held by the
  // fixture's server would end only by the time-out, a failure of its own.
  m_server.Route(kPage, periods[0]);
  StartLegAndTakeOff();
  for (const ServerRoute& route : periods) {
    m_server.Route(kPage, route);
    for (int i = 0; i < 600; ++i) {
      Tick();
      // Each report ends before the next tick, so that every one meets its period's server.
      ASSERT_TRUE(PumpEventsUntil([this] { return !m_tracker.ReportInFlight(); }, kReportEnds));
    }
  }
  m_server.Shutdown();
  for (int i = 0; i < 300; ++i) {
    Tick();
    ASSERT_TRUE(PumpEventsUntil([this] { return !m_tracker.ReportInFlight(); }, kReportEnds));
  }
  const std::vector<std::string> expected = {
      "Position reports to the tracking server fail: 503 - Service Unavailable",
      "Position reports to the tracking server work again",
      "Position reports to the tracking server fail: 301 - Moved Permanently",
  };
  EXPECT_EQ(TrackingLines(), expected);
  EXPECT_TRUE(m_tracker.ReportsFailing());
  EXPECT_EQ(AllFiles().find(kPassword), std::string::npos);
}

TEST_F(TrackingLegTest, NoRequestWhenTrackingIsOffInTheMonitor) {
  m_settings.TrackingOn = 0;
  ConnectAndSettle();
  for (int i = 0; i < 300; ++i) {
    Tick();
  }
  PumpEvents(20);
  EXPECT_TRUE(m_server.Requests().empty());
  EXPECT_TRUE(m_spy.dueLatitudes.empty());
}

}  // namespace
}  // namespace quilvane::testing
