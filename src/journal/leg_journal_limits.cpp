// What a leg journal's values may be. A journal is the program's own file, but it
// lies in a folder anyone can write to: before a leg is built on it again, every
// value is checked to be one that a leg can really have.
#include <cmath>
#include <string>

#include "journal/leg_journal_format.h"

namespace quilvane {
namespace {

// Dates between 1900 and 2200, as day counts since 1899-12-30 (0: not set).
constexpr double kLatestDay = 110'000;
// Further, higher or faster than anything the simulator can fly.
constexpr double kLongestDistanceNm = 20'000;
// Used both as the top of every altitude and, negated, as the bottom of the last sample's
// altitude.
constexpr double kHighestFeet = 1'000'000;
constexpr double kFastestKnots = 20'000;
constexpr double kHeaviestPounds = 10'000'000;
// A leg of a year has fewer cycles and seconds than this.
constexpr double kMostSamples = 40'000'000;

// Keeps only the first problem. Every check still runs but writes nothing once m_problem is set,
// so the message names the earliest failing value in call order.
class Checker {
 public:
  // The negated test also fails NaN, for which every comparison is false, and isfinite rejects the
  // infinities that std::from_chars accepts as inf. Example: a TO_Lat of 91 gives "TO_Lat is out
  // of range (91.000000)".
  void Number(const char* name, double value, double lowest, double highest) {
    if (m_problem.empty() && !(std::isfinite(value) && value >= lowest && value <= highest)) {
      m_problem = std::string(name) + " is out of range (" + std::to_string(value) + ")";
    }
  }
  // 0 passes, so a date that was never set is accepted; a negative day count is not.
  void Date(const char* name, double value) { Number(name, value, 0, kLatestDay); }
  // Bytes from 0x80 up pass, so UTF-8 text is kept. The line breaks that Escape carries through
  // the journal are stopped here.
  void Text(const char* name, const std::string& text) {
    for (const char ch : text) {
      const auto byte = static_cast<unsigned char>(ch);
      if (m_problem.empty() && (byte < 0x20 || byte == 0x7F)) {
        m_problem = std::string(name) + " holds a control character";
      }
    }
  }
  // Checks the leg under way and each pending report with the same names, so a message does not
  // say which leg it came from. Bools such as TO_Valid and TD_Seen are not checked.
  void Leg(const LegRecord& leg) {
    Date("BatonGotUtc", leg.BatonGotUtc);
    Date("BatonDroppedUtc", leg.BatonDroppedUtc);
    Date("TO_FsTime", leg.TO_FsTime);
    Date("TO_SysTime", leg.TO_SysTime);
    Date("LD_FsTime", leg.LD_FsTime);
    Date("LD_SysTime", leg.LD_SysTime);
    Number("TO_Lat", leg.TO_Lat, -90, 90);
    Number("TO_Lon", leg.TO_Lon, -180, 180);
    Number("LD_Lat", leg.LD_Lat, -90, 90);
    Number("LD_Lon", leg.LD_Lon, -180, 180);
    Number("TO_AirportDist", leg.TO_AirportDist, 0, kLongestDistanceNm);
    Number("LD_AirportDist", leg.LD_AirportDist, 0, kLongestDistanceNm);
    Number("TO_GrossWeight", leg.TO_GrossWeight, 0, kHeaviestPounds);
    Number("LD_GrossWeight", leg.LD_GrossWeight, 0, kHeaviestPounds);
    Number("ER_Vne", leg.ER_Vne, 0, kFastestKnots);
    Number("ER_Vcruise", leg.ER_Vcruise, 0, kFastestKnots);
    Number("ER_Samples", leg.ER_Samples, 0, kMostSamples);
    // The sums may be negative. The bound is the fastest speed times the most samples: 20,000 ×
    // 40,000,000 = 8e11.
    Number("ER_SumIAS", leg.ER_SumIAS, -kFastestKnots * kMostSamples, kFastestKnots * kMostSamples);
    Number("ER_SumWind", leg.ER_SumWind, -kFastestKnots * kMostSamples, kFastestKnots * kMostSamples);
    Number("ER_CrashTolerance", leg.ER_CrashTolerance, 0, 1000);
    Number("ER_MaxGS", leg.ER_MaxGS, 0, kFastestKnots);
    Number("ER_MaxIAS", leg.ER_MaxIAS, 0, kFastestKnots);
    Number("ER_MaxAlt", leg.ER_MaxAlt, 0, kHighestFeet);
    Number("SU_Distance", leg.SU_Distance, 0, kLongestDistanceNm);
    // 32767 is the largest std::int16_t.
    Number("ER_ErrorCount", leg.ER_ErrorCount, 0, 32767);
    Number("ER_OverspeedSecs", leg.ER_OverspeedSecs, 0, kMostSamples);
    Text("TO_Airport", leg.TO_Airport);
    Text("LD_Airport", leg.LD_Airport);
    Text("ER_Aircraft", leg.ER_Aircraft);
    Text("ER_AircraftType", leg.ER_AircraftType);
    Text("SU_ImagePath", leg.SU_ImagePath);
    // One knot is about 101.3 feet per minute, so the bound is kFastestKnots as a vertical speed:
    // ±2,026,000 ft/min.
    Number("TD_FeetPerMinute", leg.TD_FeetPerMinute, -kFastestKnots * 101.3, kFastestKnots * 101.3);
    Number("TD_PeakG", leg.TD_PeakG, -20, 20);
    Number("TD_Bounces", leg.TD_Bounces, 0, 32767);
  }
  const std::string& Problem() const { return m_problem; }

 private:
  std::string m_problem;
};

}  // namespace

// DecodeLegJournal calls this once every value has parsed, and the returned text becomes its
// problem.
std::string LegJournalValueProblem(const LegJournalContent& content) {
  Checker check;
  const MonitorResumeState& s = content.state;
  check.Date("writtenAt", content.writtenAt);
  check.Text("aircraftTitle", content.aircraftTitle);
  check.Leg(s.leg);
  check.Number("maxGroundSpeed", s.maxGroundSpeed, 0, kFastestKnots);
  check.Number("maxIas", s.maxIas, 0, kFastestKnots);
  check.Number("maxAltitude", s.maxAltitude, 0, kHighestFeet);
  check.Date("last.pcLocalTime", s.lastSample.pcLocalTime);
  check.Date("last.pcUtcTime", s.lastSample.pcUtcTime);
  check.Date("last.simLocalTime", s.lastSample.simLocalTime);
  check.Number("last.latitude", s.lastSample.latitude, -90, 90);
  check.Number("last.longitude", s.lastSample.longitude, -180, 180);
  // Unlike maxAltitude, the last sample's altitude may be negative, down to -kHighestFeet.
  check.Number("last.altitude", s.lastSample.altitude, -kHighestFeet, kHighestFeet);
  check.Number("last.totalWeight", s.lastSample.totalWeight, 0, kHeaviestPounds);
  // Active flags are not checked. ReferenceRate gets the same 0 to 1000 range as
  // ER_CrashTolerance.
  for (const ErrorCondition& condition : s.conditions) {
    check.Text("condition name", condition.Name);
    check.Date("condition start", condition.StartTime);
    check.Date("condition end", condition.EndTime);
    check.Number("condition rate", condition.ReferenceRate, 0, 1000);
  }
  for (const FinishedLeg& pending : content.pendingReports) {
    check.Leg(pending.leg);
    check.Text("report simVersionName", pending.simVersionName);
    check.Text("report fsuipcVersionText", pending.fsuipcVersionText);
  }
  return check.Problem();
}

}  // namespace quilvane
