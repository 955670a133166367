#include "net/position_tracker.h"

#include <utility>

#include "net/url_encode.h"
#include "util/format_locale.h"
#include "util/number_format.h"

namespace quilvane {
namespace {

std::string UrlNumber(double value, const char* pattern, const FormatLocale& locale) {
  return UrlEncode(FormatNumber(value, pattern, locale));
}

}  // namespace

std::string PositionReportUrl(const std::string& serverUrl, const std::string& username, const std::string& password,
                              const SimSample& sample, const LegRecord& leg) {
  // Numbers in URLs always use "." whatever the pilot's locale.
  const FormatLocale urlLocale = DefaultFormatLocale();
  return serverUrl + "?r=1&" + "user=" + UrlEncode(username) + "&pass=" + UrlEncode(password) + "&a=pos" +
         "&lon=" + UrlNumber(sample.Longitude, "0.00000", urlLocale) +
         "&lat=" + UrlNumber(sample.Latitude, "0.00000", urlLocale) +
         "&alt=" + UrlNumber(sample.Altitude, "0.0", urlLocale) +
         "&gs=" + UrlNumber(sample.GroundSpeed, "0.0", urlLocale) +
         "&hdg=" + UrlNumber(sample.Heading, "0.0", urlLocale) +
         (leg.TD_Seen ? "&td=" + UrlNumber(leg.TD_FeetPerMinute, "0", urlLocale) +
                            "&tdg=" + UrlNumber(leg.TD_PeakG, "0.00", urlLocale)
                      : std::string());
}

PositionTracker::PositionTracker(const Settings& settings, const Clock& clock, HttpClient& http, EventLog& log)
    : m_settings(settings), m_clock(clock), m_http(http), m_log(log) {}

void PositionTracker::SendPosition(const SimSample& sample, const LegRecord& leg) {
  if (m_settings.TrackingOn != 1) {
    return;
  }
  const double now = m_clock.SecondsSinceMidnight();
  const double elapsed = now - m_lastReportTimer;
  // A last report later than now means the clock passed midnight: report at once.
  if (elapsed <= m_settings.PositionTime && m_lastReportTimer <= now) {
    return;
  }
  m_lastReportTimer = now;
  std::string url = PositionReportUrl(m_settings.ServerURL, m_settings.Username, m_settings.Password, sample, leg);
  if (m_state->inFlight) {
    m_state->waiting = std::move(url);
    return;
  }
  Send(m_http, m_log, m_state, std::move(url));
}

void PositionTracker::Send(HttpClient& http, EventLog& log, const std::shared_ptr<State>& state, std::string url) {
  state->inFlight = true;
  std::weak_ptr<State> weak = state;
  http.HttpSendGet(url, [&http, &log, weak](const std::string& errorText) {
    const std::shared_ptr<State> alive = weak.lock();
    if (!alive) {
      return;  // the tracker is gone; its waiting report goes with it
    }
    alive->inFlight = false;
    // One line when the server stops taking reports and one when it takes them
    // again, not one per report. The error text never holds the query.
    const bool failed = !errorText.empty();
    if (failed != alive->failing) {
      alive->failing = failed;
      log.WriteSystemLog(failed ? kReportsFailText + errorText : std::string(kReportsWorkAgainText));
    }
    if (alive->waiting) {
      std::string next = std::move(*alive->waiting);
      alive->waiting.reset();
      Send(http, log, alive, std::move(next));
    }
  });
}

}  // namespace quilvane
