#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "records/cls_validate.h"
#include "util/user_interface.h"

namespace quilvane {

// One input row of the "Confirm validation" window.
struct ValidateTestField {
  const char* name;   // control suffix and clsValidate property, e.g. "TO_SysTime"
  const char* label;  // e.g. "Takeoff, System Time UTC:"
  const char* hint;   // e.g. "eg. 07.02.2005 10:54:38"
};

// The nine value rows, in the window's order, then the ID and the revision rows.
inline constexpr std::size_t kValidateValueCount = 9;
inline constexpr std::size_t kValidateFieldCount = kValidateValueCount + 2;
inline constexpr std::size_t kValidateIdField = 9;
inline constexpr std::size_t kValidateRevisionField = 10;

// The rows' names, labels and hints.
const std::array<ValidateTestField, kValidateFieldCount>& ValidateTestFields();

// The window's caption, instruction and button texts.
inline constexpr const char* kValidateTestCaption = "Confirm validation";
inline constexpr const char* kValidateTestInstruction =
    "Input the values from the graphic or log file, with correct case, all spaces, all symbols. Any missing "
    "characters will cause the validation to fail!";
inline constexpr const char* kValidateTestButton = "Test validation";
inline constexpr const char* kValidateMatchMessage = "This Validation-ID matches the given parameters.";
inline constexpr const char* kValidateMismatchMessage =
    "This Validation-ID DOES NOT MATCH the given parameters. Please check for any mistaken characters and try again.";

// The "Confirm validation" window without its widgets: what the fields hold and what
// "Test validation" does. The Qt and the Windows window both paint this model.
class ValidateTestModel {
 public:
  // Empties every field, as on opening the window.
  void Clear();

  // The text of a field (index into ValidateTestFields()).
  const std::string& Text(std::size_t field) const { return m_texts.at(field); }

  // Sets a field's text as typed.
  void SetText(std::size_t field, std::string text) { m_texts.at(field) = std::move(text); }

  // The check: values trimmed, ID as typed, revision as its leading number. True on a match.
  bool Matches();

  // "Test validation": runs the check and tells the result in a message box.
  void TestValidation(UserInterface& ui);

  // The revision field's number as a 16-bit integer; 0 for text that is no number or
  // out of range, so it never matches.
  static std::int16_t RevisionNumber(const std::string& text);

 private:
  std::array<std::string, kValidateFieldCount> m_texts;
  std::optional<clsValidate> m_validate;  // one instance for the window's life, made at the first test
};

}  // namespace quilvane
