#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "simlink/fsuipc_client.h"
#include "simlink/sample_tap.h"
#include "simlink/sim_sample.h"
#include "util/clock.h"

namespace quilvane {

// Simulator offsets that other parts of the link read or write themselves.
inline constexpr std::uint32_t kOffsetClockTime = 0x0238;          // hour, minute, second (3 bytes)
inline constexpr std::uint32_t kOffsetClockDayOfYear = 0x023E;     // day of the year, 1 = 1 January (16 bits)
inline constexpr std::uint32_t kOffsetClockYear = 0x0240;          // year (16 bits)
inline constexpr std::uint32_t kOffsetInstallFolder = 0x3E00;      // the simulator's folder, ends with "\"
inline constexpr std::uint32_t kOffsetAircraftModelPath = 0x3C00;  // the flight-model file, relative to it
inline constexpr std::uint32_t kOffsetCrashed = 0x0840;            // crash flag, the one read of a quick cycle

// The checks and look-ups that the sample read runs but that live above the link.
// An empty hook stands for a check that could not run, and leaves the sample as a
// failed check would:
// - checkJump empty: no jump is reported (Jumped = false);
// - checkRefuel empty: nothing changes (Refueled keeps its value);
// - checkSimConfigReadable, checkRealism, checkWeather empty: the result is false,
//   as for a missing configuration file (unknown settings never pass);
// - findNearestAirport empty: no airport is found (NearAirportFound = false, the
//   identifier and distance keep their last values).
struct SampleHooks {
  // Looks for a position or altitude jump in the sample as read so far; true when one was found.
  std::function<bool(SimSample&)> checkJump;
  // Compares PrevTotalWeight with TotalWeight and may set Refueled.
  std::function<void(SimSample&)> checkRefuel;
  // Whether the simulator's configuration file can be opened and read.
  std::function<bool()> checkSimConfigReadable;
  // Whether the simulator's realism settings pass.
  std::function<bool()> checkRealism;
  // Whether the simulator's weather settings pass.
  std::function<bool()> checkWeather;
  // The airport nearest to a position (loading the airport list when needed); false when none.
  std::function<bool(double lat, double lon, std::string& ident, double& distance)> findNearestAirport;
};

// Reads the simulator's values through the link, in one batch per topic, and
// fills the sample once per full monitor cycle. A batch's outputs change only
// when every request of it was queued and the batch came back processed; the
// single-value readers give their documented default otherwise. Nothing here
// reports link errors: the flag (or default) is all the caller gets.
class SimReader {
 public:
  // Reads through `client`, takes the PC's time from `clock` (both outlive the reader).
  SimReader(FsuipcClient& client, const Clock& clock, SampleHooks hooks = {});

  // The hooks the sample read runs; set them once the checks' owners exist.
  SampleHooks& Hooks() { return m_hooks; }

  // Shows every processed batch to `tap` (nullptr: none); the tap outlives the reader.
  void SetTap(SampleTap* tap) { m_tap = tap; }

  // The per-cycle read; false when the clock batch failed, or when the simulator
  // told what none can show (a value past the limits of sample_limits.h, or its clock
  // more than a day behind the one it gave before): then nothing changed.
  bool ReadSimSample(SimSample& sample);

  // The simulator's local date-time and zone offset (minutes, positive west); set only
  // on success. A clock no calendar has (hour 24, day 0, year 0) is not read.
  bool ReadSimClock(DayCount& localTime, std::int16_t& zoneOffset);

  // The simulator's clock was set on purpose: the next sample takes its clock as it comes,
  // however far back.
  void ClockWasSet() { m_lastSimUtc.reset(); }

  // Position (degrees, feet), speeds (ft/min, knots, knots) and the compass heading
  // (degrees, 0..360) in one batch; set only on success.
  bool ReadSimPosition(double& latitude, double& longitude, double& altitude, double& verticalSpeed, double& ias,
                       double& groundSpeed, double& heading);

  // The vertical speed (ft/min) the simulator noted at the last touchdown and the load
  // factor now, in one batch; false when it could not be read or is no value a
  // simulator gives.
  bool ReadTouchdown(double& touchdownFeetPerMinute, double& gForce);

  // The state flags, rate, aircraft counter and gross weight (pounds); set only on success.
  bool ReadSimFlags(bool& onGround, bool& slew, bool& crashed, bool& overspeed, double& simRate,
                    std::int16_t& aircraftCounter, double& totalWeight);

  // The loaded aircraft's title; "" when the read fails.
  std::string ReadAircraftTitle();

  // The engine type (0 piston ... 5 turboprop); 0 when the read fails.
  std::int16_t ReadEngineType();

  // The number of engines; 0 when the read fails.
  std::int16_t ReadEngineCount();

  // The aircraft counter alone; 1 when the read fails.
  std::int16_t ReadAircraftCounter();

  // A 256-byte simulator text at `offset` as UTF-8, cut at its first NUL; "" when the read fails.
  std::string ReadSimText(std::uint32_t offset);

  // The simulator's crash flag alone; false when the read fails.
  bool ReadCrashFlag();

  // Refreshes only the sample's Crashed field, for cycles without a full sample.
  void RefreshCrashFlag(SimSample& sample);

  // Heading (degrees, -180..180), wind direction (degrees, where it blows from) and speed
  // (knots); a wind no weather has (negative, or past 1,000 kt) is not read.
  bool ReadSimWind(double& heading, double& windDirection, double& windSpeed);

  // Sets WindComponent from the current wind, heading and Ias (all 0 after a failed read).
  void UpdateWindComponent(SimSample& sample);

  // UTC for a PC local time under the zone in force now; also gives the zone's name and daylight state.
  DayCount LocalToUtc(DayCount localTime, std::string& zoneName, bool& isDaylight) const;

 private:
  // One read of a batch: where in the simulator, and the bytes that receive it.
  struct Request {
    std::uint32_t offset;
    std::span<std::uint8_t> bytes;
  };

  // Queues the reads and processes them as one batch; true when all were queued and the batch went through.
  bool ReadBatch(std::initializer_list<Request> requests);

  FsuipcClient& m_client;
  const Clock& m_clock;
  SampleHooks m_hooks;
  SampleTap* m_tap = nullptr;
  std::optional<DayCount> m_lastSimUtc;  // the simulator's UTC as the last clock batch gave it
};

}  // namespace quilvane
