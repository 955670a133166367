/*
 * Runs the per-sample rule checks and turns their outcome into lamp colours and entry text.
 * CheckRefuel and CheckJump compare the sample's current values with the Prev fields it carries
 * and report each breach through the error counter; CheckRefuel sets Refueled itself, while
 * CheckJump only returns its verdict. UpdateRuleLamps reads Refueled and Jumped, so it shows the
 * current state only once both checks have run for the sample. FlagsText and PositionText describe
 * the sample for an error entry.
 */
#include "monitor/rule_checks.h"

#include <cmath>

#include "geo/coordinates.h"
#include "geo/geodesy.h"
#include "monitor/error_counter.h"
#include "util/number_format.h"
#include "util/text.h"

namespace quilvane {
namespace {

std::uint32_t GreenOr(bool met, std::uint32_t otherwise) {
  return met ? kColorGreen : otherwise;
}

}  // namespace

// Needs a previous weight above zero, so the first sample, which has nothing to compare against,
// is never a refuel.
void CheckRefuel(SimSample& sample, ErrorCounter& errors, const FormatLocale& locale) {
  if (sample.PrevTotalWeight > 0 && sample.TotalWeight > sample.PrevTotalWeight) {
    errors.RaiseError("Refueled: last total gross weight=" + FormatNumber(sample.PrevTotalWeight, "0.0000", locale) +
                          "lbs, " + "total gross weight now=" + FormatNumber(sample.TotalWeight, "0.0000", locale) +
                          "lbs",
                      sample);
    sample.Refueled = true;
  }
}

// Each date-time is first rounded to whole milliseconds, so float noise such as x.9999999 s cannot
// drop it below a second boundary. It is then floored to its second. Example: 0.4 s and 1.2 s give
// seconds 0 and 1, so 1 counts although only 0.8 s passed. The result is absolute, so argument
// order does not matter.
std::int64_t WholeSecondsBetween(double earlier, double later) {
  const auto toSecond = [](double day) {
    const double ms = std::round(day * 86'400'000.0);
    return static_cast<std::int64_t>(std::floor(ms / 1000.0));
  };
  const std::int64_t difference = toSecond(later) - toSecond(earlier);
  return difference < 0 ? -difference : difference;
}

bool CheckJump(const SimSample& s, ErrorCounter& errors, const FormatLocale& locale) {
  // No previous sample, so there is nothing to jump from.
  if (s.PrevPcUtcTime == 0) {
    return false;
  }
  // Both the distance and the altitude tests run only when latitude or longitude moved by more
  // than 0.25 degrees. A NaN difference fails both comparisons and also returns false.
  if (!(std::fabs(s.Latitude - s.PrevLatitude) > 0.25) && !(std::fabs(s.Longitude - s.PrevLongitude) > 0.25)) {
    return false;
  }
  const double gsUsed = s.GroundSpeed < 100 ? 100 : s.GroundSpeed;
  const auto secsReal = static_cast<double>(WholeSecondsBetween(s.PrevPcUtcTime, s.PcUtcTime));
  // Slower than 100 kts and shorter than 2 s are never assumed, so a slow or very short cycle
  // still gets a usable allowance.
  const double secsUsed = secsReal < 2 ? 2 : secsReal;
  const double distance = GreatCircleDistance(s.Latitude, s.Longitude, s.PrevLatitude, s.PrevLongitude);
  const auto number = [&locale](double value) { return FormatNumber(value, "0.0", locale); };

  // Allows twice the distance the floored speed covers. Example: 100 kts over 2 s allows 2 * 100 *
  // 2 / 3600 ≈ 0.111 nm, so 0.2 nm is a jump.
  if (distance > 2 * gsUsed * secsUsed / 3600) {
    errors.RaiseError("Jump: Position last=" + FormatCoordinate(s.PrevLatitude, "NS", 3) + "/" +
                          FormatCoordinate(s.PrevLongitude, "EW", 3) + ", " +
                          "Position now=" + FormatCoordinate(s.Latitude, "NS", 3) + "/" +
                          FormatCoordinate(s.Longitude, "EW", 3) + ", " + "Distance=" + number(distance) + "nm, " +
                          "Time=" + number(secsUsed) + "secs " + "(really " + number(secsReal) + "secs), " +
                          "GS=" + number(gsUsed) + "kts " + "(really " + number(s.GroundSpeed) + "kts)",
                      s);
    return true;
  }

  const double climb = s.Altitude - s.PrevAltitude;
  double vsUsed = s.VerticalSpeed;
  // A reported vertical speed under 1000 ft/min either way is replaced by 1000 in the direction of
  // the actual climb. With no climb, vsUsed is 0 and the test below compares 0 > 0, which is
  // false.
  if (std::fabs(s.VerticalSpeed) < 1000) {
    vsUsed = climb > 0 ? 1000 : (climb < 0 ? -1000 : 0);
  }
  const double altChange = std::fabs(climb);
  // Example: a 2500 ft climb in 60 s with VS 200 gives vsUsed 1000 and a limit of 2 * 1000 * 60 /
  // 60 = 2000 ft, so this is a jump.
  if (altChange > 2 * std::fabs(vsUsed) * secsUsed / 60) {
    errors.RaiseError("Jump: Altitude last=" + number(s.PrevAltitude) + "ft, " + "Altitude now=" + number(s.Altitude) +
                          "ft, " + "Distance=" + number(altChange) + "ft, " + "Time=" + number(secsUsed) + "secs, " +
                          "(really " + number(secsReal) + "secs), " + "VS=" + number(vsUsed) + "ft/min" + "(really " +
                          number(s.VerticalSpeed) + "ft/min)",
                      s);
    return true;
  }
  return false;
}

void UpdateRuleLamps(SimSample& s, MainView& view, const std::string& simVersionName, std::int16_t takeOffAircraftId) {
  auto& g = view.lblGState;
  g[0].color = GreenOr(s.OnGround, kColorRed);
  g[3].color = GreenOr(!s.Slew, kColorRed);
  g[1].color = GreenOr(s.GroundSpeed < 5.0, kColorRed);
  g[4].color = GreenOr(s.SimRate == 1.0, kColorRed);
  g[2].color = GreenOr(!s.Crashed, kColorRed);
  g[5].color = GreenOr(s.EngineType == 0 || s.EngineType == 3 || s.EngineType == 5, kColorYellow);
  // A failed realism check shows yellow for one simulator version name and red for all others.
  g[6].color = GreenOr(s.RealismOk, simVersionName == "FS2002" ? kColorYellow : kColorRed);
  g[7].color = GreenOr(s.WeatherOk, kColorYellow);

  // Only lamps 0–4 decide readiness. The engine, realism and weather lamps (5–7) can turn yellow
  // or red without blocking it.
  s.OnGroundReady = g[0].color == kColorGreen && g[3].color == kColorGreen && g[1].color == kColorGreen &&
                    g[4].color == kColorGreen && g[2].color == kColorGreen;
  view.fraGroundColor = s.OnGroundReady ? kColorGreen : kColorRed;

  auto& e = view.lblEState;
  e[8].color = GreenOr(s.AircraftCounter == takeOffAircraftId, kColorRed);
  e[3].color = GreenOr(!s.Slew, kColorRed);
  e[0].color = GreenOr(!s.Jumped, kColorRed);
  e[4].color = GreenOr(s.SimRate == 1.0, kColorRed);
  e[1].color = GreenOr(!s.Overspeed, kColorYellow);
  e[5].color = GreenOr(!s.Crashed, kColorRed);
  e[2].color = GreenOr(s.ReadOk, kColorRed);
  e[6].color = GreenOr(!s.Refueled, kColorRed);

  // The overspeed lamp (e[1]) is left out, so an overspeed colours its lamp yellow but does not
  // make the frame red.
  s.EnRouteOk = e[8].color == kColorGreen && e[3].color == kColorGreen && e[0].color == kColorGreen &&
                e[4].color == kColorGreen && e[5].color == kColorGreen && e[2].color == kColorGreen &&
                e[6].color == kColorGreen;
  view.fraEnrouteColor = s.EnRouteOk ? kColorGreen : kColorRed;
}

std::string FlagsText(const SimSample& s, const FormatLocale& locale) {
  std::string text;
  if (s.Slew) {
    text += " [SLEW]";
  }
  if (s.Overspeed) {
    text += " [OVERSPEED]";
  }
  if (s.Crashed) {
    text += " [CRASHED]";
  }
  if (s.Jumped) {
    text += " [JUMPED]";
  }
  // Any rate other than exactly 1.0 is shown, with the rate as plain text.
  if (s.SimRate != 1.0) {
    text += " [RATE=" + PlainNumberText(s.SimRate, locale) + "]";
  }
  // Each flag begins with a space, and the trim removes the leading one. With no flags set the
  // result is empty.
  return std::string(TrimBlanks(text));
}

std::string PositionText(const SimSample& s, const FormatLocale& locale) {
  // Same first line as status row 0, followed by the three speeds.
  std::string text = FormatCoordinate(s.Latitude, "NS", 1) + " / " + FormatCoordinate(s.Longitude, "EW", 1) + " at " +
                     FormatNumber(s.Altitude, "0", locale) + "ft";
  if (s.NearAirportFound) {
    text += " (" + s.NearAirportIdent + "/" + FormatNumber(s.NearAirportDistance, "0.0", locale) + "nm)";
  }
  text += " GS:" + FormatNumber(s.GroundSpeed, "0", locale) + "kts";
  text += ", IAS:" + FormatNumber(s.Ias, "0", locale) + "kts";
  text += ", VS:" + FormatNumber(s.VerticalSpeed, "0", locale) + "ft/min";
  return text;
}

}  // namespace quilvane
