#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace quilvane {

// How a field is held in the record and written as text.
enum class SettingType {
  Integer,  // 16-bit signed, decimal text
  Text,     // the text as it is
  Switch,   // "1" on, "0" off; only a stored 1 counts as on
};

// One field of the settings record: its value name in the store, its type, its
// default and where it lives in the record.
struct SettingField {
  const char* name;                           // value name in the "Settings" section
  SettingType type;                           // how it is converted
  const char* defaultText;                    // the value when none is stored, in its text form
  std::int16_t Settings::*integer = nullptr;  // the field, for Integer
  std::string Settings::*text = nullptr;      // the field, for Text
  bool Settings::*flag = nullptr;             // the field, for Switch
  bool secret = false;                        // kept in the secret store, never in the settings store
  std::int16_t lowest = INT16_MIN;            // an Integer below this is unusable and gives the default
};

// Every field in the order it is read and written.
std::span<const SettingField> SettingFields();

// The field with that value name; nullptr when there is none.
const SettingField* FindSettingField(std::string_view name);

// A stored integer text as a 16-bit value: a decimal number, rounded half to even,
// blanks around it allowed; nullopt when it is no number or outside -32768..32767.
std::optional<std::int16_t> ParseSettingInteger(std::string_view text);

// A stored switch text: on exactly when the number is 1; nullopt when it is no number.
std::optional<bool> ParseSettingSwitch(std::string_view text);

// The field's value in its stored text form.
std::string SettingText(const Settings& settings, const SettingField& field);

// Sets the field from a stored text; false (and the field untouched) when the text
// cannot be converted or is unusable for that field.
bool SetSettingFromText(Settings& settings, const SettingField& field, std::string_view text);

}  // namespace quilvane
