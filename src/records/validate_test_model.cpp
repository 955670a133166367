/*
 * Backs the "Confirm validation" window: a fixed table of eleven rows gives each field's name,
 * label and hint, and the model keeps one text per row. Matches copies the nine value texts,
 * trimmed, into a clsValidate made on first use, through the member pointers of CheckedValues,
 * then asks it to test the typed ID against the revision number. TestValidation turns that answer
 * into an information or a critical message box.
 */
#include "records/validate_test_model.h"

#include <cmath>
#include <tuple>
#include <type_traits>

#include "records/flight_log_check.h"
#include "util/parse_number.h"
#include "util/text.h"

namespace quilvane {

const std::array<ValidateTestField, kValidateFieldCount>& ValidateTestFields() {
  // A function-local static, built once on the first call and returned by reference, so callers
  // can index it with kValidateIdField and kValidateRevisionField.
  static const std::array<ValidateTestField, kValidateFieldCount> kFields = {{
      {"TO_SysTime", "Takeoff, System Time UTC:", "eg. 07.02.2005 10:54:38"},
      {"TO_Location", "Takeoff, Location:", "eg. N5\xC2\xB0 51.710' W60\xC2\xB0 37.117'"},
      {"LD_SysTime", "Landing, System Time UTC:", "eg. 07.02.2005 10:54:38"},
      {"LD_Location", "Landing, Location:", "eg. N5\xC2\xB0 51.710' W60\xC2\xB0 37.117'"},
      {"ER_MaxGS", "Enroute, Max/Avg GS:", "eg. 404.5 kts / 302.2 kts"},
      {"ER_Aircraft", "Enroute, Aircraft:", "eg. P-38L \"Jane\" w/tanks"},
      {"ER_MaxAlt", "Enroute, Max. Altitude:", "eg. 30082 ft"},
      {"SU_Distance", "Summary, Direct distance:", "eg. 626.5 nm"},
      {"SU_Valid", "Summary, Flight valid:", "eg. VALIDATED"},
      {"ID", "Validation ID:", "eg. 012 345 ABC"},
      {"Rev", "Validation Rev.:", "eg. 1 (just the number)"},
  }};
  return kFields;
}

void ValidateTestModel::Clear() {
  for (std::string& text : m_texts) {
    text.clear();
  }
}

std::int16_t ValidateTestModel::RevisionNumber(const std::string& text) {
  // Rounds the leading number to an integer: a leading 1.6 gives 2, while 40000 fails the range
  // test and gives 0. Infinity and NaN are rejected before the cast, because converting an
  // out-of-range double to an integer is undefined.
  const double value = std::nearbyint(LeadingNumber(text));
  if (!std::isfinite(value) || value < -32768 || value > 32767) {
    return 0;
  }
  return static_cast<std::int16_t>(value);
}

bool ValidateTestModel::Matches() {
  // Made at the first check and kept, so every later check reuses the same instance.
  if (!m_validate) {
    m_validate.emplace();
  }
  clsValidate& v = *m_validate;
  // The fields stand in the order of the checked values (clsValidate's properties).
  static_assert(kValidateValueCount == std::tuple_size_v<std::decay_t<decltype(CheckedValues())>>);
  // Row i feeds the member that CheckedValues names at i; the static_assert checks only the count,
  // so the row order and the value order must be kept equal by hand.
  for (std::size_t i = 0; i < kValidateValueCount; ++i) {
    v.*CheckedValues()[i].member = std::string(TrimBlanks(m_texts[i]));
  }
  // Revisions other than 1 compute an empty ID, which an empty field would "match": the
  // window must not tell an organiser that nothing at all is a valid ID.
  if (m_texts[kValidateIdField].empty()) {
    return false;
  }
  // The ID goes in untrimmed, so a stray blank makes it mismatch.
  return v.TestID(RevisionNumber(m_texts[kValidateRevisionField]), m_texts[kValidateIdField]);
}

void ValidateTestModel::TestValidation(UserInterface& ui) {
  if (Matches()) {
    ui.ShowMessage(kValidateMatchMessage, kApplicationTitle, MessageIcon::Information);
  } else {
    ui.ShowMessage(kValidateMismatchMessage, kApplicationTitle, MessageIcon::Critical);
  }
}

}  // namespace quilvane
