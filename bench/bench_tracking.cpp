// The monitor cycle in flight with live tracking on, a report falling due in every
// cycle, against a tracking server that never answers and one that is down; and
// the same cycle with tracking off as the yardstick. Pending events run in every
// cycle, as in the program, so replies and failures are handled inside the cycle.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdint>
#include <string>

#include "monitor_program.h"
#include "net/position_tracker.h"
#include "net/qt_http_client.h"
#include "support/local_http_server.h"

namespace {

using namespace quilvane;
using bench::Program;

constexpr const char* kPage = "/trackhub/frmLogin.aspx";

// Counts the reports handed to the real client.
class CountingHttpClient final : public HttpClient {
 public:
  explicit CountingHttpClient(HttpClient& inner) : m_inner(inner) {}
  std::string HttpGetText(const std::string& url) override { return m_inner.HttpGetText(url); }
  void HttpSendGet(const std::string& url, RequestEnded onFinished) override {
    ++sent;
    m_inner.HttpSendGet(url, std::move(onFinished));
  }
  void HttpDownloadFile(const std::string& url, const std::filesystem::path& target, std::string& error) override {
    m_inner.HttpDownloadFile(url, target, error);
  }
  int sent = 0;

 private:
  HttpClient& m_inner;
};

enum class Server { TrackingOff, Silent, Down };

void RunInFlight(benchmark::State& state, Server kind) {
  testing::EnsureQtApplication();
  testing::LocalHttpServer server;
  server.Route(kPage, testing::Behaving(testing::ServerBehaviour::NeverAnswer));
  const std::string url = server.Url(kPage);
  if (kind == Server::Down) {
    server.Shutdown();
  }
  QtHttpClient http;
  CountingHttpClient counting(http);
  Settings settings;
  settings.TrackingOn = kind == Server::TrackingOff ? 0 : 1;
  settings.ServerURL = url;
  settings.Username = "pilot";
  settings.Password = "s3cret";
  settings.PositionTime = 0;  // every cycle's report is due: the worst case

  // The tracker reads the program's clock, which lives inside the program.
  struct LateTracker final : public PositionReporter {
    PositionTracker* tracker = nullptr;
    void SendPosition(const SimSample& sample, const LegRecord& leg) override { tracker->SendPosition(sample, leg); }
  } late;
  Program program(32'767, &late);
  PositionTracker tracker(settings, program.m_clock, counting, program.m_log);
  late.tracker = &tracker;
  program.m_settings.TrackingOn = settings.TrackingOn;
  program.m_ui.pendingEvents = [] { QCoreApplication::processEvents(); };

  program.m_monitor.Timer1_Timer();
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
  const int sentBefore = counting.sent;
  for (auto _ : state) {
    program.m_clock.AdvanceSeconds(1);
    program.aircraft.localTime += 1.0 / 86400.0;
    program.aircraft.latitude += 1e-4;
    program.Publish();
    program.m_monitor.Timer1_Timer();
  }
  if (program.m_monitor.Leg().ER_ErrorCount != 0) {
    state.SkipWithError("the flight counted errors");
  }
  const int sent = counting.sent - sentBefore;
  // Replies and failures come back from Qt's network thread a little later than
  // the short warm-up runs last: give them time outside the measurement.
  switch (kind) {
    case Server::TrackingOff:
      if (counting.sent != 0) state.SkipWithError("a report was sent with tracking off");
      break;
    case Server::Silent:
      // One report stays open for the whole run; every later one only replaced the waiting one.
      testing::PumpEventsUntil([&] { return !server.Requests().empty(); }, 2000);
      if (server.Requests().size() != 1 || server.OpenRequests() != 1 || http.OpenRequests() != 1 ||
          !tracker.ReportWaiting()) {
        state.SkipWithError("the silent server did not hold exactly one report");
      }
      break;
    case Server::Down:
      // Refused: the reports end by themselves and the waiting one goes out, nothing sticks.
      testing::PumpEventsUntil([&] { return !tracker.ReportInFlight() && !tracker.ReportWaiting(); }, 2000);
      if (counting.sent < 1 || tracker.ReportInFlight() || tracker.ReportWaiting() || !server.Requests().empty()) {
        state.SkipWithError("reports to the down server did not end");
      }
      break;
  }
  state.counters["reports_started"] = sent;
}

void BM_FullCycleInFlightTrackingOff(benchmark::State& state) {
  RunInFlight(state, Server::TrackingOff);
}
BENCHMARK(BM_FullCycleInFlightTrackingOff);

void BM_FullCycleInFlightTrackingSilentServer(benchmark::State& state) {
  RunInFlight(state, Server::Silent);
}
BENCHMARK(BM_FullCycleInFlightTrackingSilentServer);

void BM_FullCycleInFlightTrackingServerDown(benchmark::State& state) {
  RunInFlight(state, Server::Down);
}
BENCHMARK(BM_FullCycleInFlightTrackingServerDown);

}  // namespace
