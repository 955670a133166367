#pragma once

#include <memory>
#include <optional>
#include <string>

#include "monitor/event_log.h"
#include "monitor/monitor_ports.h"
#include "net/http_client.h"
#include "settings/settings.h"
#include "settings/settings_defaults.h"
#include "simlink/sim_sample.h"
#include "util/clock.h"

namespace quilvane {

// Host of the tracking server the program reports to unless the pilot sets another
// (the default ServerURL, kDefaultServerUrl, is its login page).
inline constexpr const char* kDefaultTrackingHost = "tracking.quilvane.org";

// The position report for a sample: the server URL, then r, user, pass, a=pos, lon,
// lat, alt, gs and hdg in this order, each value escaped with UrlEncode; positions
// with 5 decimals, altitude, ground speed and heading with one, "." as separator. After
// the landing two more follow, which a server that knows nothing of them ignores: the
// touchdown's vertical speed in ft/min (td) and its peak load in G (tdg).
std::string PositionReportUrl(const std::string& serverUrl, const std::string& username, const std::string& password,
                              const SimSample& sample, const LegRecord& leg = LegRecord());

// The system log's line when position reports start to fail; the failure follows.
inline constexpr const char* kReportsFailText = "Position reports to the tracking server fail: ";

// The system log's line when position reports reach the server again.
inline constexpr const char* kReportsWorkAgainText = "Position reports to the tracking server work again";

// Live position reports to the tracking server. A report goes out when more than
// PositionTime seconds have passed since the last one, or at once after midnight;
// it is sent without waiting for the reply. At most one report is on its way: a
// report that falls due meanwhile waits, replacing any report already waiting,
// and goes out when the one on its way has ended. Nothing is retried. The system
// log gets one line when reports start to fail and one when they work again.
class PositionTracker final : public PositionReporter {
 public:
  // Reads ServerURL, Username, Password, PositionTime and TrackingOn from `settings`
  // on every call; every reference outlives the tracker.
  PositionTracker(const Settings& settings, const Clock& clock, HttpClient& http, EventLog& log);

  // Sends the sample's position when a report is due and TrackingOn is 1.
  void SendPosition(const SimSample& sample, const LegRecord& leg) override;

  // True while a report is on its way (sent, not yet ended).
  bool ReportInFlight() const { return m_state->inFlight; }

  // True while a due report waits for the one on its way.
  bool ReportWaiting() const { return m_state->waiting.has_value(); }

  // Seconds since midnight of the last report that fell due; 0 at start.
  double LastReportTimer() const { return m_lastReportTimer; }

  // True from a report that failed until one gets through.
  bool ReportsFailing() const { return m_state->failing; }

 private:
  // Shared with the completion callbacks, which may outlive the tracker.
  struct State {
    bool inFlight = false;
    std::optional<std::string> waiting;
    bool failing = false;
  };

  static void Send(HttpClient& http, EventLog& log, const std::shared_ptr<State>& state, std::string url);

  const Settings& m_settings;
  const Clock& m_clock;
  HttpClient& m_http;
  EventLog& m_log;
  std::shared_ptr<State> m_state = std::make_shared<State>();
  double m_lastReportTimer = 0;
};

}  // namespace quilvane
