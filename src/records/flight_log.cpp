#include "records/flight_log.h"

#include <cmath>

#include "records/flight_log_reading.h"
#include "records/leg_texts.h"
#include "records/product_info.h"
#include "util/atomic_file.h"
#include "util/code_page.h"
#include "util/date_time.h"
#include "util/number_format.h"
#include "util/paths.h"

namespace quilvane {

namespace {

// The closing credit after the web address in the last line.
constexpr const char* kFooterCredit = " - the flight chaperone for relay legs";

// A value line: the label padded with blanks to the label column, then the value.
std::string Labeled(std::string_view label, std::string_view value) {
  std::string line(label);
  if (line.size() < kFlightLogLabelWidth) {
    line.append(kFlightLogLabelWidth - line.size(), ' ');
  }
  line += value;
  return line;
}

std::string ValidOrNot(bool valid) {
  return valid ? "VALIDATED" : "not valid!!";
}

std::string LandingValidText(const LegRecord& leg) {
  if (leg.LD_Valid) {
    return "VALIDATED";
  }
  return leg.LD_Crashed ? "CRASHED" : "not valid";
}

// The average of a sum over the en-route samples, or "-" when none were taken.
std::string AverageText(double sum, double samples, std::string_view pattern, const FormatLocale& locale) {
  if (!(samples > 0)) {
    return "-";
  }
  return FormatNumber(sum / samples, pattern, locale) + " kts";
}

}  // namespace

std::filesystem::path FlightLogPath(const LegRecord& leg, const FlightLogContext& context) {
  if (!leg.SU_ImagePath.empty()) {
    // The image's last four characters are its extension (".JPG").
    const std::size_t characters = Utf8Length(leg.SU_ImagePath);
    const std::size_t kept = characters >= 4 ? characters - 4 : 0;
    return PathFromUtf8(Utf8Left(leg.SU_ImagePath, kept) + ".TXT");
  }
  // A file name: the fixed pattern, whatever the user's separators are.
  return context.folders.OutputFolder() /
         ("FlightLog_" + FormatDateTime(context.clock.LocalNow(), "HH-mm-ss", FormatLocale{}) + ".TXT");
}

std::vector<std::string> FlightLogLines(const LegRecord& leg, const FlightLogContext& context) {
  const FormatLocale& locale = context.locale;
  const auto number = [&locale](double value, std::string_view pattern) {
    return FormatNumber(value, pattern, locale);
  };
  const auto time = [&locale](DayCount value) { return FormatDateTime(value, kLegTimePattern, locale); };

  // The nine values that enter the Validation-ID are printed from the very texts
  // the ID is computed over.
  clsValidate validate = ValidationOfLeg(leg, locale, context.averageRule);
  const std::string id = validate.GenerateID();
  const std::string errorLog = FromFileCodePage(ReadWholeFile(context.errorLogPath));
  const DayCount createdUtc = LocalToUtcWith(context.clock.LocalNow(), context.clock.TimeZone());

  std::vector<std::string> lines = {
      kFlightLogHeading + context.versionText,
      std::string(59, '-'),
      " ",
      "Takeoff:",
      Labeled("  System Time UTC:", validate.TO_SysTime),
      Labeled("  FS Time:", IfTookOff(leg, time(leg.TO_FsTime))),
      Labeled("  Aircraft gross weight:", IfTookOff(leg, number(leg.TO_GrossWeight, "0.0") + " lbs")),
      Labeled("  Location:", validate.TO_Location),
      Labeled("  Airport:", IfTookOff(leg, leg.TO_Airport + " " + number(leg.TO_AirportDist, "0.0") + "nm")),
      Labeled("  Valid:", ValidOrNot(leg.TO_Valid)),
      " ",
      "Enroute:",
      Labeled("  Aircraft:", validate.ER_Aircraft),
      Labeled("  Aircraft-Reference:",
              "Vne=" + number(leg.ER_Vne, "0") + "kts, " + "Vcruise=" + number(leg.ER_Vcruise, "0") + "kts"),
      Labeled("  Max./Avg. Groundspeed:", validate.ER_MaxGS),
      Labeled("  Max. IAS:", number(leg.ER_MaxIAS, "0.0") + " kts"),
      Labeled("  Average IAS:", AverageText(leg.ER_SumIAS, leg.ER_Samples, "0.0", locale)),
      // The wind always shows its sign: "+" is a tail wind, "-" a head wind.
      Labeled("  Average Head/Tailwind:", AverageText(leg.ER_SumWind, leg.ER_Samples, "+0.0;-0.0", locale)),
      Labeled("  Max. altitude:", validate.ER_MaxAlt),
      Labeled("  Flight aborted:", leg.ER_Aborted ? "ABORTED BY USER" : "no"),
      Labeled("  Time in overspeed:", number(leg.ER_OverspeedSecs, "0.0") + " secs."),
      Labeled("  Error count:", std::to_string(leg.ER_ErrorCount)),
      Labeled("  Valid:", ValidOrNot(leg.SU_Valid)),
      " ",
      "Landing:",
      Labeled("  System Time UTC:", validate.LD_SysTime),
      Labeled("  FS Time:", time(leg.LD_FsTime)),
      Labeled("  Aircraft gross weight:", number(leg.LD_GrossWeight, "0.0") + " lbs"),
      Labeled("  Location:", validate.LD_Location),
      Labeled("  Airport:", leg.LD_Airport + " " + number(leg.LD_AirportDist, "0.0") + "nm"),
      Labeled("  Valid:", LandingValidText(leg)),
      " ",
      // One write: the error log's own last CR LF plus the line's leaves an empty
      // line after the entries, and a missing log leaves just the empty line.
      "Errors:\r\n" + errorLog,
      " ",
      "Summary:",
      Labeled("  Direct distance:", validate.SU_Distance),
      // Durations show their time-of-day part: 25 hours print as 01:00:00.
      Labeled("  Flight time:", IfTookOff(leg, FormatDateTime(leg.LD_SysTime - leg.TO_SysTime, "HH:mm:ss", locale))),
      Labeled("  Baton time:", FormatDateTime(std::fabs(leg.BatonGotUtc - leg.BatonDroppedUtc), "HH:mm:ss", locale)),
      Labeled("  Average GS:", number(AverageGroundSpeed(leg, context.averageRule), "0.0") + " kts"),
      Labeled("  Valid:", validate.SU_Valid),
      " ",
      Labeled("Flight Simulator:", context.simVersionName),
      Labeled("Crash-Tolerance-Setting:", number(leg.ER_CrashTolerance, "0.000")),
      Labeled("FSUIPC:", context.fsuipcVersionText),
      Labeled("Validation-ID:", id + " (Rev. " + number(validate.VersId, "0") + ")"),
      " ",
      " ",
      "Validation-Graphic:",
      leg.SU_ImagePath,
      "(just copy the above path+file into your forum-attachment field.)",
      " ",
      "This file was created on " + FormatDateTime(createdUtc, kLegTimePattern, locale) + " UTC",
      std::string("Created by Quilvane - ") + kProductWebAddress + kFooterCredit,
  };
  if (!context.recordingPath.empty()) {
    lines.insert(lines.end(), {" ", std::string(kRecordingTrailerLabel), Utf8FromPath(context.recordingPath),
                               "(post it with this log and the image; organisers may replay it to settle a doubt.)"});
  }
  if (leg.TD_Seen) {
    // The landing rate, after everything the Validation-ID covers and outside it.
    lines.insert(lines.end(),
                 {" ", "Touchdown:", Labeled("  Vertical speed:", number(leg.TD_FeetPerMinute, "0") + " fpm"),
                  Labeled("  Peak load:", number(leg.TD_PeakG, "0.00") + " G"),
                  Labeled("  Bounces:", std::to_string(leg.TD_Bounces))});
  }
  return lines;
}

ReportFile WriteFlightLog(const LegRecord& leg, const FlightLogContext& context) {
  ReportFile result;
  result.path = FlightLogPath(leg, context);
  // What the file held already stays in front: two legs reported in the same second
  // share one file, one log after the other.
  std::error_code ec;
  std::string text = std::filesystem::exists(result.path, ec) ? ReadWholeFile(result.path) : std::string();
  for (const std::string& line : FlightLogLines(leg, context)) {
    text += ToFileCodePage(line) + "\r\n";
  }
  result.written = WriteFileAtomically(result.path, text, result.problem);
  return result;
}

}  // namespace quilvane
