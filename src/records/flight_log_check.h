#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "records/cls_validate.h"
#include "records/flight_log_reading.h"
#include "records/flight_log_review.h"

namespace quilvane {

// One of the nine values of a flight log that enter its Validation-ID: where it
// stands in the log and which clsValidate property it sets.
struct CheckedValue {
  const char* name;                  // the property's name, e.g. "TO_SysTime"
  const char* section;               // the log's section heading, e.g. "Takeoff:"
  const char* label;                 // the label without its padding, e.g. "System Time UTC:"
  std::string clsValidate::*member;  // the property the printed text goes into
};

// The nine checked values in the order of clsValidate's properties.
const std::array<CheckedValue, 9>& CheckedValues();

// How the check of one flight log came out.
enum class FlightLogVerdict {
  Match,          // the printed Validation-ID is the one of the printed values
  Mismatch,       // the values or the ID were changed (or mistyped)
  NotAFlightLog,  // a value or the ID line is missing or unreadable
};

// What the check of one flight log found.
struct FlightLogCheck {
  FlightLogVerdict verdict = FlightLogVerdict::NotAFlightLog;
  clsValidate values;       // the nine values as printed after their labels (blanks trimmed)
  std::string printedId;    // the ID as printed, e.g. "477 061 C44"
  int printedRevision = 0;  // the revision printed after it; 0 when it is not a number
  std::string computedId;   // the ID of that revision for the values read ("" for an unknown revision)
  std::string problem;      // for NotAFlightLog: what is missing or damaged
  FlightLogText text;       // every line of the log as read
  FlightLogReview review;   // the leg's verdict and how the log agrees with itself (for a Match or Mismatch)
};

// A flight log file's text as UTF-8: UTF-8 as it is (a byte-order mark dropped),
// otherwise the file code page, and Windows-1252 where that gives no UTF-8, so that
// a log written on either system can be checked on the other.
std::string FlightLogTextFromBytes(std::string_view fileBytes);

// Checks every flight log in a file's whole content (a file appended to holds one
// log after the other): reads the nine values after their labels and the
// "Validation-ID:" line, and recomputes the ID. Any bytes give a result; content
// without a log gives one NotAFlightLog.
std::vector<FlightLogCheck> CheckFlightLogBytes(std::string_view fileBytes);

}  // namespace quilvane
