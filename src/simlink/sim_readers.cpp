/*
 * Turns the simulator's raw offset bytes into typed values and builds the per-cycle SimSample.
 * Each reader fills fixed-size byte arrays and passes them to ReadBatch as one queued batch. It
 * then decodes the bytes as little-endian integers or doubles, scales them by the raw_units
 * constants, and rejects values outside sample_limits. For position and flags that check happens
 * in ReadSimSample rather than in the reader. ReadSimSample runs the clock first, reads position
 * and flags into temporaries, applies the refusal checks, and only then writes the sample, runs
 * the hooks and re-reads the aircraft identity. The last simulator UTC is kept between calls to
 * catch a clock that steps back.
 */
#include "simlink/sim_readers.h"

#include <array>
#include <bit>

#include "geo/geodesy.h"
#include "simlink/raw_units.h"
#include "simlink/sample_limits.h"
#include "util/code_page.h"
#include "util/text.h"

namespace quilvane {
namespace {

constexpr std::uint32_t kOffsetZoneOffset = 0x0246;
constexpr std::uint32_t kOffsetLatitude = 0x0560;
constexpr std::uint32_t kOffsetLongitude = 0x0568;
constexpr std::uint32_t kOffsetAltitude = 0x0570;
constexpr std::uint32_t kOffsetVerticalSpeed = 0x02C8;
constexpr std::uint32_t kOffsetTouchdownVerticalSpeed = 0x030C;
constexpr std::uint32_t kOffsetGForce = 0x11BA;
constexpr std::uint32_t kOffsetIas = 0x02BC;
constexpr std::uint32_t kOffsetGroundSpeed = 0x02B4;
constexpr std::uint32_t kOffsetOnGround = 0x0366;
constexpr std::uint32_t kOffsetOverspeed = 0x036D;
constexpr std::uint32_t kOffsetSlew = 0x05DC;
constexpr std::uint32_t kOffsetSimRate = 0x0C1A;
constexpr std::uint32_t kOffsetTotalWeight = 0x30C0;
constexpr std::uint32_t kOffsetAircraftCounter = 0x32FC;
constexpr std::uint32_t kOffsetAircraftTitle = 0x3D00;
constexpr std::uint32_t kOffsetEngineType = 0x0609;
constexpr std::uint32_t kOffsetEngineCount = 0x0AEC;
constexpr std::uint32_t kOffsetHeading = 0x0580;
constexpr std::uint32_t kOffsetWindSpeed = 0x0E90;
constexpr std::uint32_t kOffsetWindDirection = 0x0E92;

// Size of each text read by ReadSimText, so the aircraft title is cut at 256 bytes or at its first
// NUL.
constexpr std::size_t kSimTextSize = 256;

// The answers come as little-endian bytes whatever the machine we run on.
std::uint64_t LittleEndian(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  // Walks from the last byte to the first, so the first byte ends up lowest: {0x34, 0x12} gives
  // 0x1234. Any span length up to 8 bytes fits in the result.
  for (std::size_t i = bytes.size(); i > 0; --i) {
    value = (value << 8) | bytes[i - 1];
  }
  return value;
}

std::uint16_t U16(const std::array<std::uint8_t, 2>& bytes) {
  return static_cast<std::uint16_t>(LittleEndian(bytes));
}

std::int16_t S16(const std::array<std::uint8_t, 2>& bytes) {
  // Reinterprets the 16 bits as two's complement: {0xFF, 0xFF} reads as 65535 unsigned and -1
  // signed.
  return static_cast<std::int16_t>(U16(bytes));
}

std::int32_t S32(const std::array<std::uint8_t, 4>& bytes) {
  // Narrowing to 32 bits unsigned first keeps the sign bit at bit 31 before the signed cast.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(bytes)));
}

std::int64_t S64(const std::array<std::uint8_t, 8>& bytes) {
  return static_cast<std::int64_t>(LittleEndian(bytes));
}

double Float64(const std::array<std::uint8_t, 8>& bytes) {
  // The eight bytes are the IEEE double's bit pattern, not a scaled integer.
  return std::bit_cast<double>(LittleEndian(bytes));
}

// A single-byte text field: the bytes up to the first NUL (all of them when there
// is none), taken as Windows-1252 characters.
std::string TextField(std::span<const std::uint8_t> bytes) {
  std::string raw;
  for (const std::uint8_t byte : bytes) {
    if (byte == 0) {
      break;
    }
    raw += static_cast<char>(byte);
  }
  return Windows1252ToUtf8(raw);
}

// The position batch's values, and whether each lies within what a simulator can show.
struct PositionValues {
  // Initialised from the sample's current values, so a failed position read leaves them unchanged.
  double latitude;
  double longitude;
  double altitude;
  double verticalSpeed;
  double ias;
  double groundSpeed;
  double heading;  // compass degrees, 0..360
};

bool Possible(const PositionValues& p) {
  return WithinSampleLimits(SampleQuantity::LatitudeDegrees, p.latitude) &&
         WithinSampleLimits(SampleQuantity::LongitudeDegrees, p.longitude) &&
         WithinSampleLimits(SampleQuantity::AltitudeFeet, p.altitude) &&
         WithinSampleLimits(SampleQuantity::VerticalSpeedFeetPerMinute, p.verticalSpeed) &&
         WithinSampleLimits(SampleQuantity::IasKnots, p.ias) &&
         WithinSampleLimits(SampleQuantity::GroundSpeedKnots, p.groundSpeed);
}

// The flag batch's values; only the rate and the weight are numbers that can be impossible.
struct FlagValues {
  bool onGround;
  bool slew;
  bool crashed;
  bool overspeed;
  double simRate;
  // Starts as the sample's known counter and is overwritten only by a successful flag read.
  std::int16_t aircraftCounter;
  double totalWeight;
};

bool Possible(const FlagValues& f) {
  return WithinSampleLimits(SampleQuantity::SimRate, f.simRate) &&
         WithinSampleLimits(SampleQuantity::TotalWeightPounds, f.totalWeight);
}

// The result of a configuration check hook; a check that is not there never passes.
bool RunCheck(const std::function<bool()>& check) {
  return check ? check() : false;
}

}  // namespace

SimReader::SimReader(FsuipcClient& client, const Clock& clock, SampleHooks hooks)
    : m_client(client), m_clock(clock), m_hooks(std::move(hooks)) {}

bool SimReader::ReadBatch(std::initializer_list<Request> requests) {
  // A single false from any queueing call fails the whole batch, but the remaining requests are
  // still queued and processed.
  bool allQueued = true;
  std::int32_t result = kFsuipcOk;
  for (const Request& request : requests) {
    if (!m_client.FsuipcRead(request.offset, static_cast<std::uint32_t>(request.bytes.size()), request.bytes.data(),
                             result)) {
      allQueued = false;
    }
  }
  // Whatever was queued goes out now, while the bytes that receive it still
  // exist: left in the buffer, it would be answered into memory that is gone.
  const bool processed = m_client.FsuipcProcess(result);
  // The tap sees the bytes only when the whole batch succeeded, never the zeroed arrays of a
  // failed one.
  if (allQueued && processed && m_tap != nullptr) {
    for (const Request& request : requests) {
      m_tap->AfterRead(request.offset, request.bytes);
    }
  }
  return allQueued && processed;
}

bool SimReader::ReadSimClock(DayCount& localTime, std::int16_t& zoneOffset) {
  std::array<std::uint8_t, 3> time{};
  std::array<std::uint8_t, 2> dayOfYear{};
  std::array<std::uint8_t, 2> year{};
  std::array<std::uint8_t, 2> zone{};
  if (!ReadBatch({{kOffsetClockTime, time},
                  {kOffsetClockDayOfYear, dayOfYear},
                  {kOffsetClockYear, year},
                  {kOffsetZoneOffset, zone}})) {
    return false;
  }
  // 1 January of the year, plus the days after it, plus the time of day.
  CalendarFields fields;
  fields.year = U16(year);
  fields.month = 1;
  fields.day = U16(dayOfYear);
  // The three clock bytes are hour, minute and second in that order.
  fields.hour = time[0];
  fields.minute = time[1];
  fields.second = time[2];
  // A clock no calendar has (day 0 of year 0, as an unanswered batch reads) is not the simulator's.
  if (!WithinSampleLimits(SampleQuantity::ClockYear, fields.year) ||
      !WithinSampleLimits(SampleQuantity::ClockDayOfYear, fields.day) ||
      !WithinSampleLimits(SampleQuantity::ClockHour, fields.hour) ||
      !WithinSampleLimits(SampleQuantity::ClockMinute, fields.minute) ||
      !WithinSampleLimits(SampleQuantity::ClockSecond, fields.second) ||
      !WithinSampleLimits(SampleQuantity::ZoneOffsetMinutes, S16(zone))) {
    return false;
  }
  localTime = DayCountFromFields(fields);
  // Outputs are written only after every field passed its limit, so a refused clock changes
  // neither argument.
  zoneOffset = S16(zone);
  return true;
}

bool SimReader::ReadSimPosition(double& latitude, double& longitude, double& altitude, double& verticalSpeed,
                                double& ias, double& groundSpeed, double& heading) {
  std::array<std::uint8_t, 8> rawLatitude{};
  std::array<std::uint8_t, 8> rawLongitude{};
  std::array<std::uint8_t, 8> rawAltitude{};
  std::array<std::uint8_t, 4> rawVerticalSpeed{};
  std::array<std::uint8_t, 4> rawIas{};
  std::array<std::uint8_t, 4> rawGroundSpeed{};
  std::array<std::uint8_t, 4> rawHeading{};
  if (!ReadBatch({{kOffsetLatitude, rawLatitude},
                  {kOffsetLongitude, rawLongitude},
                  {kOffsetAltitude, rawAltitude},
                  {kOffsetVerticalSpeed, rawVerticalSpeed},
                  {kOffsetIas, rawIas},
                  {kOffsetGroundSpeed, rawGroundSpeed},
                  {kOffsetHeading, rawHeading}})) {
    return false;
  }
  latitude = static_cast<double>(S64(rawLatitude)) / kLatitudeUnitsPerDegree;
  longitude = static_cast<double>(S64(rawLongitude)) / kLongitudeUnitsPerDegree;
  altitude = static_cast<double>(S64(rawAltitude)) / kAltitudeUnitsPerFootDivisor1 / kAltitudeUnitsPerFootDivisor2;
  verticalSpeed = static_cast<double>(S32(rawVerticalSpeed)) * kVerticalSpeedFeetPerMinutePerUnit;
  ias = static_cast<double>(S32(rawIas)) / kIasUnitsPerKnot;
  groundSpeed = static_cast<double>(S32(rawGroundSpeed)) / kGroundSpeedUnitsPerKnot;
  // The position reports carry it as a compass heading.
  const double signedHeading = static_cast<double>(S32(rawHeading)) / kHeadingUnitsPerDegree;
  // Maps a negative reading onto the compass: -90 becomes 270, while 0..180 stays as it is.
  heading = signedHeading < 0 ? signedHeading + 360.0 : signedHeading;
  return true;
}

bool SimReader::ReadSimFlags(bool& onGround, bool& slew, bool& crashed, bool& overspeed, double& simRate,
                             std::int16_t& aircraftCounter, double& totalWeight) {
  std::array<std::uint8_t, 2> rawOnGround{};
  std::array<std::uint8_t, 1> rawOverspeed{};
  std::array<std::uint8_t, 2> rawSlew{};
  std::array<std::uint8_t, 2> rawCrashed{};
  std::array<std::uint8_t, 2> rawRate{};
  std::array<std::uint8_t, 8> rawWeight{};
  std::array<std::uint8_t, 2> rawCounter{};
  if (!ReadBatch({{kOffsetOnGround, rawOnGround},
                  {kOffsetOverspeed, rawOverspeed},
                  {kOffsetSlew, rawSlew},
                  {kOffsetCrashed, rawCrashed},
                  {kOffsetSimRate, rawRate},
                  {kOffsetTotalWeight, rawWeight},
                  {kOffsetAircraftCounter, rawCounter}})) {
    return false;
  }
  // Only a value of exactly 1 counts as set; any other value, including 2 or 0xFFFF, reads as
  // false.
  onGround = U16(rawOnGround) == 1;
  overspeed = rawOverspeed[0] == 1;
  slew = U16(rawSlew) == 1;
  crashed = U16(rawCrashed) == 1;
  // S16 keeps a negative raw rate negative before scaling; the limit check happens later in
  // ReadSimSample.
  simRate = static_cast<double>(S16(rawRate)) / kSimRateUnits;
  totalWeight = Float64(rawWeight);
  aircraftCounter = S16(rawCounter);
  return true;
}

bool SimReader::ReadTouchdown(double& touchdownFeetPerMinute, double& gForce) {
  std::array<std::uint8_t, 4> rawTouchdown{};
  std::array<std::uint8_t, 2> rawG{};
  if (!ReadBatch({{kOffsetTouchdownVerticalSpeed, rawTouchdown}, {kOffsetGForce, rawG}})) {
    return false;
  }
  // Decoded and scaled exactly as the live vertical speed, so the same limit applies to both.
  const double feetPerMinute = static_cast<double>(S32(rawTouchdown)) * kVerticalSpeedFeetPerMinutePerUnit;
  const double g = static_cast<double>(S16(rawG)) / kGForceUnits;
  if (!WithinSampleLimits(SampleQuantity::VerticalSpeedFeetPerMinute, feetPerMinute) ||
      !WithinSampleLimits(SampleQuantity::GForce, g)) {
    // Both values must pass before either output is written.
    return false;
  }
  touchdownFeetPerMinute = feetPerMinute;
  gForce = g;
  return true;
}

std::string SimReader::ReadAircraftTitle() {
  return ReadSimText(kOffsetAircraftTitle);
}

std::int16_t SimReader::ReadEngineType() {
  std::array<std::uint8_t, 1> raw{};
  // The single byte is widened without a sign, so it gives 0..255.
  return ReadBatch({{kOffsetEngineType, raw}}) ? static_cast<std::int16_t>(raw[0]) : std::int16_t{0};
}

std::int16_t SimReader::ReadEngineCount() {
  std::array<std::uint8_t, 2> raw{};
  return ReadBatch({{kOffsetEngineCount, raw}}) ? S16(raw) : std::int16_t{0};
}

std::int16_t SimReader::ReadAircraftCounter() {
  std::array<std::uint8_t, 2> raw{};
  // Defaults to 1, not 0, on a failed read.
  return ReadBatch({{kOffsetAircraftCounter, raw}}) ? S16(raw) : std::int16_t{1};
}

std::string SimReader::ReadSimText(std::uint32_t offset) {
  std::array<std::uint8_t, kSimTextSize> raw{};
  // A failed batch gives an empty string, not the partly zeroed buffer.
  return ReadBatch({{offset, raw}}) ? TextField(raw) : std::string();
}

bool SimReader::ReadCrashFlag() {
  std::array<std::uint8_t, 2> raw{};
  // Short-circuit: the buffer is decoded only after a successful batch.
  return ReadBatch({{kOffsetCrashed, raw}}) && U16(raw) == 1;
}

void SimReader::RefreshCrashFlag(SimSample& sample) {
  sample.Crashed = ReadCrashFlag();
}

bool SimReader::ReadSimWind(double& heading, double& windDirection, double& windSpeed) {
  std::array<std::uint8_t, 4> rawHeading{};
  std::array<std::uint8_t, 2> rawSpeed{};
  std::array<std::uint8_t, 2> rawDirection{};
  if (!ReadBatch({{kOffsetHeading, rawHeading}, {kOffsetWindSpeed, rawSpeed}, {kOffsetWindDirection, rawDirection}})) {
    return false;
  }
  // The limit is applied to the signed 16-bit value before conversion.
  if (!WithinSampleLimits(SampleQuantity::WindSpeedKnots, S16(rawSpeed))) {
    return false;
  }
  // No +360 normalisation here, unlike ReadSimPosition, so the heading keeps its sign.
  heading = static_cast<double>(S32(rawHeading)) / kHeadingUnitsPerDegree;
  windSpeed = static_cast<double>(S16(rawSpeed));
  // One full turn spans 65536 raw units: 16384 gives 16384 * 360 / 65536 = 90 degrees.
  windDirection = static_cast<double>(S16(rawDirection)) * 360.0 / 65536.0;
  return true;
}

void SimReader::UpdateWindComponent(SimSample& sample) {
  // A failed read is not tested: the wind then counts as calm on a northern heading.
  double heading = 0;
  double windDirection = 0;
  double windSpeed = 0;
  ReadSimWind(heading, windDirection, windSpeed);
  // Uses the sample's stored Ias, not a fresh read.
  sample.WindComponent = HeadTailWind(windDirection, windSpeed, heading, sample.Ias);
}

DayCount SimReader::LocalToUtc(DayCount localTime, std::string& zoneName, bool& isDaylight) const {
  const TimeZoneState zone = m_clock.TimeZone();
  // The zone name is cut at its first NUL before it is handed back.
  zoneName = CutAtNul(zone.zoneName);
  isDaylight = zone.isDaylight;
  return LocalToUtcWith(localTime, zone);
}

bool SimReader::ReadSimSample(SimSample& sample) {
  if (m_tap != nullptr) {
    m_tap->BeforeSampleRead();
  }
  // The clock decides whether the simulator answered at all: without it the
  // sample stays exactly as it was.
  DayCount simLocal = 0;
  std::int16_t zoneOffset = 0;
  if (!ReadSimClock(simLocal, zoneOffset)) {
    return false;
  }
  // The offset is in minutes and DayCount is in days, hence the 1440. A local noon (x.5) with
  // offset 300 gives x.5 + 0.2083, which is 17:00 UTC.
  const DayCount simUtc = simLocal + static_cast<double>(zoneOffset) / 1440.0;
  // Measured from the clock read last, refused or not, so that one step back is
  // refused once and the simulator's new time is taken from then on.
  const bool clockWentBack = m_lastSimUtc && simUtc < *m_lastSimUtc - kLongestClockStepBackDays;
  m_lastSimUtc = simUtc;

  // The position and the flags are read before anything is stored: a value no
  // simulator can show refuses the whole sample, as a failed clock read does.
  PositionValues position{sample.Latitude, sample.Longitude,   sample.Altitude, sample.VerticalSpeed,
                          sample.Ias,      sample.GroundSpeed, sample.Heading};
  const bool positionRead =
      ReadSimPosition(position.latitude, position.longitude, position.altitude, position.verticalSpeed, position.ias,
                      position.groundSpeed, position.heading);
  FlagValues flags{sample.OnGround,        sample.Slew,       sample.Crashed, sample.Overspeed, sample.SimRate,
                   sample.AircraftCounter, sample.TotalWeight};
  // The counter starts at the one we know: a flag batch that fails must not look
  // like a new aircraft (that would re-read the title and trip the aircraft rule).
  const bool flagsRead = ReadSimFlags(flags.onGround, flags.slew, flags.crashed, flags.overspeed, flags.simRate,
                                      flags.aircraftCounter, flags.totalWeight);
  // A failed position or flag batch alone does not refuse the sample; only values read and found
  // impossible do, besides a clock step back. In that case m_lastSimUtc has still advanced.
  if (clockWentBack || (positionRead && !Possible(position)) || (flagsRead && !Possible(flags))) {
    return false;
  }

  sample.SimZoneOffset = zoneOffset;
  sample.SimLocalTime = simLocal;
  sample.SimUtcTime = simUtc;

  const DayCount pcLocal = m_clock.LocalNow();
  sample.PcLocalTime = pcLocal;
  // Each Prev field is shifted only after the refusal check, so a refused sample never moves the
  // previous values.
  sample.PrevPcUtcTime = sample.PcUtcTime;
  std::string zoneName;
  bool isDaylight = false;
  sample.PcUtcTime = LocalToUtc(pcLocal, zoneName, isDaylight);
  sample.PrevPcTimer = sample.PcTimer;
  sample.PcTimer = m_clock.SecondsSinceMidnight();

  // Shifted even when the position read failed, so Prev then equals the unchanged current
  // position.
  sample.PrevLatitude = sample.Latitude;
  sample.PrevLongitude = sample.Longitude;
  sample.PrevAltitude = sample.Altitude;
  if (positionRead) {
    sample.Latitude = position.latitude;
    sample.Longitude = position.longitude;
    sample.Altitude = position.altitude;
    sample.VerticalSpeed = position.verticalSpeed;
    sample.Ias = position.ias;
    sample.GroundSpeed = position.groundSpeed;
    sample.Heading = position.heading;
  }

  // The jump check sees the new position with the flags of the cycle before.
  sample.Jumped = m_hooks.checkJump ? m_hooks.checkJump(sample) : false;

  sample.PrevTotalWeight = sample.TotalWeight;
  // Equals the sample's own counter when the flag read failed, so the comparison below finds no
  // change.
  const std::int16_t counter = flags.aircraftCounter;
  if (flagsRead) {
    sample.OnGround = flags.onGround;
    sample.Slew = flags.slew;
    sample.Crashed = flags.crashed;
    sample.Overspeed = flags.overspeed;
    sample.SimRate = flags.simRate;
    // AircraftCounter is left out here and stored below, only together with a fresh title and
    // engine type.
    sample.TotalWeight = flags.totalWeight;
  }

  if (m_hooks.checkRefuel) {
    m_hooks.checkRefuel(sample);
  }

  // Every check runs on every accepted sample; an empty hook stores false.
  sample.SimConfigOk = RunCheck(m_hooks.checkSimConfigReadable);
  sample.RealismOk = RunCheck(m_hooks.checkRealism);
  sample.WeatherOk = RunCheck(m_hooks.checkWeather);

  // Re-reads the title and engine type when no title is known yet or the counter moved. A failed
  // title read leaves it empty, so it is retried on the next cycle.
  if (sample.AircraftTitle.empty() || sample.AircraftCounter != counter) {
    sample.AircraftTitle = ReadAircraftTitle();
    sample.AircraftCounter = counter;
    sample.EngineType = ReadEngineType();
  }

  // Airports are looked up only on the ground; in the air the found flag is cleared, but the last
  // identifier and distance stay.
  if (sample.OnGround) {
    std::string ident;
    double distance = 0;
    if (m_hooks.findNearestAirport && m_hooks.findNearestAirport(sample.Latitude, sample.Longitude, ident, distance)) {
      sample.NearAirportFound = true;
      sample.NearAirportIdent = std::string(TrimBlanks(ident));
      sample.NearAirportDistance = distance;
    } else {
      sample.NearAirportFound = false;
    }
  } else {
    sample.NearAirportFound = false;
  }
  return true;
}

}  // namespace quilvane
