/*
 * Turns the operating system's clock into the day-count form the rest of the program uses, and
 * gives ManualClock the same seconds-of-day arithmetic. SystemClock::LocalNow builds local time
 * from a POSIX second plus its millisecond part. SecondsSinceMidnight reduces a day count to its
 * time of day and rounds it through a float. TimeZone reads the zone bias and name from Windows or
 * from the C library's local-time conversion.
 */
#include "util/clock.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "util/text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quilvane {
namespace {

double SecondsOfDay(DayCount value) {
  // The sign is dropped because a negative day count's fraction still counts forward from
  // midnight: -1.25 gives 0.25, that is 21600 seconds.
  const double fraction = std::fabs(value - std::trunc(value));
  return fraction * 86400.0;
}

// The single-precision counter the monitor's timing is specified against.
double AsCounter(double seconds) {
  // Rounding through float keeps about seven significant digits, so near 86400 seconds the counter
  // moves in steps of about 8 ms.
  return static_cast<double>(static_cast<float>(seconds));
}

#ifdef _WIN32
std::string NarrowName(const WCHAR* name) {
  char buffer[128] = {};
  // Only the first 32 wide characters of the name are converted. The buffer keeps a last zero
  // byte, and CutAtNul drops the zeros after the name.
  WideCharToMultiByte(CP_UTF8, 0, name, 32, buffer, sizeof buffer - 1, nullptr, nullptr);
  return CutAtNul(std::string(buffer, sizeof buffer));
}
#endif

}  // namespace

DayCount SystemClock::LocalNow() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // A time before 1970 gives a negative remainder, which the next line shifts into 0..999.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return LocalDayCountFromTime(seconds) + static_cast<double>(ms < 0 ? ms + 1000 : ms) / 86'400'000.0;
}

double SystemClock::SecondsSinceMidnight() const {
  return AsCounter(SecondsOfDay(LocalNow()));
}

TimeZoneState SystemClock::TimeZone() const {
  TimeZoneState zone;
#ifdef _WIN32
  TIME_ZONE_INFORMATION info{};
  const DWORD state = GetTimeZoneInformation(&info);
  zone.isDaylight = state == TIME_ZONE_ID_DAYLIGHT;
  // Minutes are positive west of Greenwich: a Bias of 300 with a DaylightBias of -60 gives 240
  // while daylight time is in force.
  zone.biasMinutes = static_cast<int>(info.Bias + (zone.isDaylight ? info.DaylightBias : info.StandardBias));
  zone.zoneName = NarrowName(zone.isDaylight ? info.DaylightName : info.StandardName);
#else
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) {
    zone.isDaylight = local.tm_isdst > 0;
    // tm_gmtoff is seconds east of UTC, so negating it and dividing by 60 gives the same
    // west-positive minutes as Windows: 3600 east becomes -60.
    zone.biasMinutes = static_cast<int>(-local.tm_gmtoff / 60);
    zone.zoneName = local.tm_zone != nullptr ? CutAtNul(local.tm_zone) : std::string();
  }
#endif
  return zone;
}

ManualClock::ManualClock(DayCount localNow, TimeZoneState zone) : m_localNow(localNow), m_zone(std::move(zone)) {}

double ManualClock::SecondsSinceMidnight() const {
  return AsCounter(SecondsOfDay(m_localNow));
}

void ManualClock::AdvanceSeconds(double seconds) {
  m_localNow += seconds / 86400.0;
  // Here the steady counter moves with the wall clock, unlike AdvanceElapsed.
  m_elapsed += seconds;
}

double SystemClock::ElapsedSeconds() const {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count();
}

void PinLocalTimeZone() {
#ifndef _WIN32
  // The C library's own default when TZ is unset; the colon asks for a zone file by its path.
  setenv("TZ", ":/etc/localtime", 0);
  tzset();
#endif
}

DayCount LocalToUtcWith(DayCount localTime, const TimeZoneState& zone) {
  // A bias of 240 adds 240 / 1440 = 1/6 day, four hours.
  return localTime + static_cast<double>(zone.biasMinutes) / 1440.0;
}

}  // namespace quilvane
