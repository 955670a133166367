/*
 * Tests PositionTracker and PositionReportUrl: the report URL's key order and number formatting,
 * then the tracker's timing, on/off gate and one-request-at-a-time handling against a local
 * server. The fixture ties the tracker to a manual clock, to settings with tracking on and a
 * 120-second interval, and to the Qt client. TickAt moves the clock, asks for a report and pumps
 * events until none is in flight. The altitude field carries the tick's second, so ReportedTicks
 * can read back from the server which ticks were actually sent. The settings are filled in after
 * the tracker is built, and the tests rely on it reading them when it sends.
 */
#include "net/position_tracker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "net/qt_http_client.h"
#include "support/local_http_server.h"
#include "support/recording_event_log.h"
#include "util/date_time.h"
#include "util/parse_number.h"

namespace quilvane::testing {
namespace {

using namespace std::chrono_literals;
using Pairs = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kPage = "/trackhub/frmLogin.aspx";

// The HttpClient port's side of a report: the exact URL text handed to it.
class RecordingHttpClient final : public HttpClient {
 public:
  // Each call only records the URL: HttpSendGet calls its callback at once with an empty error,
  // and a download always fails.
  std::string HttpGetText(const std::string& url) override {
    urls.push_back(url);
    return {};
  }
  void HttpSendGet(const std::string& url, RequestEnded onFinished) override {
    urls.push_back(url);
    if (onFinished) {
      onFinished("");
    }
  }
  void HttpDownloadFile(const std::string& url, const std::filesystem::path&, std::string& errorText) override {
    urls.push_back(url);
    errorText = "1 - not here";
  }
  std::vector<std::string> urls;
};

class PositionTrackerTest : public ::testing::Test {
 protected:
  PositionTrackerTest() : m_http(2s), m_tracker(m_settings, m_clock, m_http, m_log) {
    m_settings.TrackingOn = 1;
    m_settings.ServerURL = m_server.Url(kPage);
    m_settings.Username = "pilot";
    m_settings.Password = "s3cret";
    m_settings.PositionTime = 120;
    m_server.Route(kPage, ReplyWith("ok"));
  }

  void SetUp() override { ASSERT_TRUE(m_server.Listening()); }

  // Sets the clock to `start` plus `seconds`, calls SendPosition with the seconds as
  // altitude (so each report names its tick) and lets the report run to its end.
  void TickAt(DayCount start, int seconds) {
    // DayCount counts days, so a second is 1/86400 of one; tick 121 sets the clock to start plus
    // 121/86400.
    m_clock.SetLocalNow(start + seconds / 86400.0);
    SimSample sample;
    sample.Altitude = seconds;
    m_tracker.SendPosition(sample, LegRecord{});
    // Waiting for the report to end before the next tick keeps a due report from finding one still
    // in flight, which would make it wait instead of going out.
    EXPECT_TRUE(PumpEventsUntil([this] { return !m_tracker.ReportInFlight(); }));
  }

  // The tick (altitude) of every report the server received.
  std::vector<int> ReportedTicks() const {
    std::vector<int> ticks;
    for (const ReceivedRequest& request : m_server.Requests()) {
      for (const auto& [key, value] : DecodeQuery(request.query)) {
        if (key == "alt") {
          // The query is decoded first, so "%2E" is already a dot; "121.0" read with a default
          // FormatLocale gives 121.
          ticks.push_back(static_cast<int>(ParseNumber(value, FormatLocale{})));
        }
      }
    }
    return ticks;
  }

  LocalHttpServer m_server;
  Settings m_settings;
  ManualClock m_clock{MakeDateTime(2004, 3, 10, 10, 0, 0)};
  QtHttpClient m_http;
  RecordingEventLog m_log;
  // Declared last, so the server, settings, clock, client and log it is given are all constructed
  // before it.
  PositionTracker m_tracker;
};

// Longitude and latitude get five decimals and altitude, speed and heading one, each "." written
// as %2E. Rounding: 83.25 becomes 83.3 and 141.96 becomes 142.0. The keys lon, lat, alt, gs, hdg
// follow r, user, pass and a=pos, and the password's space and dot become "+" and "%2E".
TEST(PositionReportUrl, KeysInTheirOrderValuesEscapedAndFormatted) {
  SimSample sample;
  sample.Latitude = 51.47;
  sample.Longitude = -0.4543;
  sample.Altitude = 83.25;
  sample.GroundSpeed = 141.96;
  sample.Heading = 271.04;
  EXPECT_EQ(PositionReportUrl("https://tracking.example.org/trackhub/frmLogin.aspx", "pilot", "pa ss.", sample),
            "https://tracking.example.org/trackhub/frmLogin.aspx?r=1&user=pilot&pass=pa+ss%2E&a=pos"
            "&lon=-0%2E45430&lat=51%2E47000&alt=83%2E3&gs=142%2E0&hdg=271%2E0");
  // Rounding half away from zero, padding, and the sign of a western, southern position.
  sample = SimSample{};
  sample.Latitude = -33.946111;
  sample.Longitude = 151.177222;
  sample.Altitude = -12.25;
  sample.Heading = 359.96;
  EXPECT_EQ(PositionReportUrl("http://h/p", "u", "p", sample),
            "http://h/p?r=1&user=u&pass=p&a=pos&lon=151%2E17722&lat=-33%2E94611&alt=-12%2E3&gs=0%2E0&hdg=360%2E0");
}

// The touchdown pair is appended only once TD_Seen is set. -420.4 ft/min becomes td=-420 with no
// decimals and 1.416 g becomes tdg=1.42, and everything before "&td=" stays unchanged.
TEST(PositionReportUrl, AfterTheLandingTheTouchdownFollows) {
  SimSample sample;
  LegRecord leg;
  leg.TD_FeetPerMinute = -420.4;
  leg.TD_PeakG = 1.416;
  const std::string before = PositionReportUrl("http://h/p", "u", "p", sample, leg);
  EXPECT_EQ(before.find("&td="), std::string::npos) << "no touchdown seen yet";
  leg.TD_Seen = true;
  EXPECT_EQ(PositionReportUrl("http://h/p", "u", "p", sample, leg), before + "&td=-420&tdg=1%2E42");
}

TEST(PositionReportUrl, TheDefaultServerIsTheLoginPageOverHttps) {
  EXPECT_EQ(std::string(kDefaultServerUrl), std::string("https://") + kDefaultTrackingHost + kPage);
}

// Two views of one report. The recording client shows the exact URL text handed to the HttpClient
// port, built from the server URL in the settings. The real Qt client shows the same values as the
// server decoded them, with 1200 and 250 sent as 1200.0 and 250.0.
TEST_F(PositionTrackerTest, TheReportReachesTheServerWithEveryValueIntact) {
  RecordingHttpClient recorder;
  PositionTracker tracker(m_settings, m_clock, recorder, m_log);
  SimSample sample;
  sample.Latitude = 51.47;
  sample.Longitude = -0.4543;
  sample.Altitude = 1200;
  sample.GroundSpeed = 250;
  sample.Heading = 275.3;
  tracker.SendPosition(sample, LegRecord{});
  ASSERT_EQ(recorder.urls.size(), 1u);
  EXPECT_EQ(recorder.urls[0], m_server.Url(kPage) +
                                  "?r=1&user=pilot&pass=s3cret&a=pos&lon=-0%2E45430&lat=51%2E47000"
                                  "&alt=1200%2E0&gs=250%2E0&hdg=275%2E3");

  m_tracker.SendPosition(sample, LegRecord{});
  ASSERT_TRUE(PumpEventsUntil([this] { return !m_tracker.ReportInFlight(); }));
  ASSERT_EQ(m_server.Requests().size(), 1u);
  EXPECT_EQ(m_server.Requests()[0].path, kPage);
  const Pairs expected = {{"r", "1"},        {"user", "pilot"},   {"pass", "s3cret"},
                          {"a", "pos"},      {"lon", "-0.45430"}, {"lat", "51.47000"},
                          {"alt", "1200.0"}, {"gs", "250.0"},     {"hdg", "275.3"}};
  EXPECT_EQ(DecodeQuery(m_server.Requests()[0].query), expected);
}

// The settings change after the tracker is built and still take effect. Nine pairs show that none
// of &, =, # or + inside the values produced an extra key.
TEST_F(PositionTrackerTest, UserNameAndPasswordWithQueryCharactersArriveIntact) {
  m_settings.Username = "Jo & Co=1 #2+";
  m_settings.Password = "p&ss=w#rd +x";
  m_tracker.SendPosition(SimSample{}, LegRecord{});
  ASSERT_TRUE(PumpEventsUntil([this] { return !m_tracker.ReportInFlight(); }));
  ASSERT_EQ(m_server.Requests().size(), 1u);
  const Pairs pairs = DecodeQuery(m_server.Requests()[0].query);
  ASSERT_EQ(pairs.size(), 9u) << m_server.Requests()[0].query;
  EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"user", "Jo & Co=1 #2+"}));
  EXPECT_EQ(pairs[2], (std::pair<std::string, std::string>{"pass", "p&ss=w#rd +x"}));
  EXPECT_EQ(pairs[3].first, "a");
}

// Trace at one-second ticks: 0 is sent, 120 is held back, 121 goes out, and each later report
// comes 121 seconds after the one before, giving four in 401 ticks.
TEST_F(PositionTrackerTest, ReportsGoOutEvery121SecondsAtOneSecondTicks) {
  const DayCount start = MakeDateTime(2004, 3, 10, 10, 0, 0);
  for (int second = 0; second <= 400; ++second) {
    TickAt(start, second);
  }
  // Exactly PositionTime seconds is not enough: more than 120 must have passed.
  EXPECT_EQ(ReportedTicks(), (std::vector<int>{0, 121, 242, 363}));
}

// 0, 2 and -1 all leave reports off. With tracking on, ticks 50 seconds apart from 0 to 300 would
// send at 0, 150 and 300.
TEST_F(PositionTrackerTest, NothingIsSentUnlessTrackingIsExactlyOne) {
  const DayCount start = MakeDateTime(2004, 3, 10, 10, 0, 0);
  for (const std::int16_t value : {0, 2, -1}) {
    m_settings.TrackingOn = value;
    for (int second = 0; second <= 300; second += 50) {
      TickAt(start, second);
    }
    EXPECT_EQ(m_server.Requests().size(), 0u) << "TrackingOn=" << value;
  }
}

// Tick 60 is the first second of the next day and goes out although it is only 60 seconds after
// the last report. The interval then counts from it, so the next report comes at 60+121=181.
TEST_F(PositionTrackerTest, MidnightSendsAtOnceAndRestartsTheInterval) {
  const DayCount start = MakeDateTime(2004, 3, 10, 23, 59, 0);
  for (int second = 0; second <= 200; ++second) {
    TickAt(start, second);
  }
  // 23:59:00, then the first tick of the new day, then 121 s after that.
  EXPECT_EQ(ReportedTicks(), (std::vector<int>{0, 60, 181}));
}

TEST_F(PositionTrackerTest, FirstReportWaitsWhenTheProgramStartsJustAfterMidnight) {
  // The last report's reading starts at 0, so 00:01:00 is only 60 s after it.
  const DayCount start = MakeDateTime(2004, 3, 11, 0, 1, 0);
  for (int second = 0; second <= 70; ++second) {
    TickAt(start, second);
  }
  // Trace: tick 0 is 60 s after 00:00:00, tick 60 is 120 s and still held, and tick 61 is 121 s,
  // so it is the first sent.
  EXPECT_EQ(ReportedTicks(), (std::vector<int>{61}));
}

// The server holds replies, so report 0 stays in flight. The report due at 121 waits, and the one
// at 242 takes its place rather than queueing behind it. So 121 is never sent, and the server
// never sees two requests open at once.
TEST_F(PositionTrackerTest, OneReportOnItsWayAndTheLatestWaiting) {
  m_server.Route(kPage, Behaving(ServerBehaviour::Hold));
  const DayCount start = MakeDateTime(2004, 3, 10, 10, 0, 0);
  // Unlike TickAt, this only pumps events briefly and does not wait for the report to end, so a
  // later call can find one still in flight.
  auto sendAt = [&](int second) {
    m_clock.SetLocalNow(start + second / 86400.0);
    SimSample sample;
    sample.Altitude = second;
    m_tracker.SendPosition(sample, LegRecord{});
    PumpEvents(5);
  };
  sendAt(0);
  EXPECT_TRUE(PumpEventsUntil([this] { return m_server.OpenRequests() == 1; }));
  EXPECT_TRUE(m_tracker.ReportInFlight());
  sendAt(121);  // due while the first is on its way: waits
  sendAt(242);  // replaces the waiting one
  EXPECT_TRUE(m_tracker.ReportWaiting());
  EXPECT_EQ(m_server.Requests().size(), 1u);

  m_server.ReleaseHeld();
  // Releasing report 0 sends the waiting 242 straight away: two requests received, one still held.
  EXPECT_TRUE(PumpEventsUntil([this] { return m_server.Requests().size() == 2 && m_server.OpenRequests() == 1; }));
  EXPECT_FALSE(m_tracker.ReportWaiting());
  m_server.ReleaseHeld();
  EXPECT_TRUE(PumpEventsUntil([this] { return !m_tracker.ReportInFlight(); }));
  EXPECT_EQ(ReportedTicks(), (std::vector<int>{0, 242}));
  EXPECT_EQ(m_server.MaxOpenRequests(), 1);
}

// With the server down, the first report fails and leaves nothing in flight, and a report due 121
// s later goes out normally.
TEST_F(PositionTrackerTest, ServerThatIsDownDoesNotStopLaterReports) {
  const DayCount start = MakeDateTime(2004, 3, 10, 10, 0, 0);
  m_server.Shutdown();
  TickAt(start, 0);
  EXPECT_FALSE(m_tracker.ReportInFlight());
  m_clock.SetLocalNow(start + 121 / 86400.0);
  m_tracker.SendPosition(SimSample{}, LegRecord{});
  EXPECT_TRUE(m_tracker.ReportInFlight()) << "the failed report must not block the next";
  EXPECT_TRUE(PumpEventsUntil([this] { return !m_tracker.ReportInFlight(); }));
}

// The tracker is destroyed while its request is still held on the server. After the release, the
// client's open-request count returns to zero with no tracker left to take the reply.
TEST_F(PositionTrackerTest, TrackerGoneBeforeItsReportEndsIsHarmless) {
  m_server.Route(kPage, Behaving(ServerBehaviour::Hold));
  {
    PositionTracker shortLived(m_settings, m_clock, m_http, m_log);
    shortLived.SendPosition(SimSample{}, LegRecord{});
    EXPECT_TRUE(PumpEventsUntil([this] { return m_server.OpenRequests() == 1; }));
  }
  m_server.ReleaseHeld();
  EXPECT_TRUE(PumpEventsUntil([this] { return m_http.OpenRequests() == 0; }));
}

}  // namespace
}  // namespace quilvane::testing
