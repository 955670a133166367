#pragma once

#include <string>
#include <utility>

#include "util/date_time.h"

namespace quilvane {

// The PC's time-zone state at a moment: UTC = local time + biasMinutes / 1440.
struct TimeZoneState {
  int biasMinutes = 0;   // zone bias plus the daylight or standard bias, positive west of Greenwich
  std::string zoneName;  // the daylight name while daylight time is in force, else the standard name
  bool isDaylight = false;
};

// The PC's clock: local date-time, the seconds-since-midnight counter and the
// time-zone state. The monitor and the readers take it as a port so that whole
// legs, midnight included, run in tests on a manual clock.
class Clock {
 public:
  virtual ~Clock() = default;

  // The PC's local date and time.
  virtual DayCount LocalNow() const = 0;

  // Seconds since local midnight with single-precision resolution; wraps to 0 at midnight.
  virtual double SecondsSinceMidnight() const = 0;

  // The time-zone state in force now.
  virtual TimeZoneState TimeZone() const = 0;

  // Seconds on a steady counter with full resolution, for measuring how long work
  // takes; it never jumps at midnight or when the wall clock is set.
  virtual double ElapsedSeconds() const = 0;
};

// The operating system's clock.
class SystemClock final : public Clock {
 public:
  DayCount LocalNow() const override;
  double SecondsSinceMidnight() const override;
  TimeZoneState TimeZone() const override;
  double ElapsedSeconds() const override;
};

// A clock that stands still until told otherwise, for tests and the benchmarks.
class ManualClock final : public Clock {
 public:
  // Starts at the given local time with the given zone.
  explicit ManualClock(DayCount localNow = 0, TimeZoneState zone = {});

  DayCount LocalNow() const override { return m_localNow; }
  double SecondsSinceMidnight() const override;
  TimeZoneState TimeZone() const override { return m_zone; }
  double ElapsedSeconds() const override { return m_elapsed; }

  // Sets the local time.
  void SetLocalNow(DayCount localNow) { m_localNow = localNow; }

  // Moves the local time (and the steady counter) on by a number of seconds.
  void AdvanceSeconds(double seconds);

  // Moves only the steady counter on, as work that takes time without the wall clock moving.
  void AdvanceElapsed(double seconds) { m_elapsed += seconds; }

  // Sets the time-zone state.
  void SetTimeZone(TimeZoneState zone) { m_zone = std::move(zone); }

 private:
  DayCount m_localNow;
  TimeZoneState m_zone;
  double m_elapsed = 0;
};

// Keeps the C library from checking the system's time-zone file again at every conversion of
// local time (two file look-ups per monitor cycle, from the window's painting): with TZ unset it
// does so whenever anything asks for the zone. Naming that very file in TZ gives the same zone
// and lets later checks end at comparing the name. A TZ the user set is left as it is; nothing
// is done on Windows. Call it at the start of main(), before any thread runs. A change of the
// system's zone while the program runs is then seen at its next start.
void PinLocalTimeZone();

// UTC for a local time under the given zone state: local + bias / 1440.
DayCount LocalToUtcWith(DayCount localTime, const TimeZoneState& zone);

}  // namespace quilvane
