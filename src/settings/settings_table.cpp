/*
 * Describes each stored option in one table: its store name, its type, its default text and a
 * member pointer into Settings. LoadSettings and SaveSettings walk SettingFields() in the table's
 * order. SetSettingFromText and SettingText convert between the stored text and the record.
 * Integers and switches are parsed first as one plain decimal number, then rounded or compared. A
 * value that fails to parse, or that falls below a field's floor, is refused so that the caller
 * falls back to the default text.
 */
#include "settings/settings_table.h"

#include <array>
#include <charconv>
#include <cmath>

#include "settings/settings_defaults.h"
#include "util/text.h"

namespace quilvane {
namespace {

// Without a floor the only limit is the int16 range; only RefreshTime passes 1.
SettingField IntegerField(const char* name, const char* defaultText, std::int16_t Settings::*member,
                          std::int16_t lowest = INT16_MIN) {
  SettingField field{name, SettingType::Integer, defaultText};
  field.integer = member;
  field.lowest = lowest;
  return field;
}

// The secret flag makes LoadSettings and SaveSettings use the secret store; only Password sets it.
SettingField TextField(const char* name, const char* defaultText, std::string Settings::*member, bool secret = false) {
  SettingField field{name, SettingType::Text, defaultText};
  field.text = member;
  field.secret = secret;
  return field;
}

SettingField SwitchField(const char* name, bool Settings::*member) {
  // The default "1" turns an absent warning switch on.
  SettingField field{name, SettingType::Switch, "1"};
  field.flag = member;
  return field;
}

// The order is the order of reading and writing. A sampling period below 1 ms would
// stop the monitor's timer for good, so such a value counts as unusable.
const std::array<SettingField, 14> kFields = {
    IntegerField("RefreshTime", "1000", &Settings::RefreshTime, 1),
    IntegerField("JpegQuality", "20", &Settings::JpegQuality),
    IntegerField("KeepOnTop", "0", &Settings::KeepOnTop),
    IntegerField("ReduceNoFocus", "0", &Settings::ReduceNoFocus),
    IntegerField("TrackingOn", "0", &Settings::TrackingOn),
    TextField("ServerURL", kDefaultServerUrl, &Settings::ServerURL),
    TextField("Username", kDefaultLogin, &Settings::Username),
    TextField("Password", kDefaultLogin, &Settings::Password, true),
    IntegerField("PositionTime", "120", &Settings::PositionTime),
    TextField("SavePath", ".", &Settings::SavePath),
    SwitchField("WarnFsuipc", &Settings::WarnFsuipc),
    SwitchField("WarnFs9Cfg", &Settings::WarnFs9Cfg),
    SwitchField("WarnWeather", &Settings::WarnWeather),
    SwitchField("WarnRealism", &Settings::WarnRealism),
};

// A stored number: the whole text (blanks around it aside) must be one finite decimal number.
std::optional<double> ParseStoredNumber(std::string_view text) {
  text = TrimBlanks(text);
  // from_chars does not take a leading plus sign, so one is dropped; "+" alone is then empty and
  // refused.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  double value = 0;
  // Fixed format takes no exponent, so "1e3" stops after "1" and the end check refuses it;
  // isfinite refuses "inf" and "nan".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::span<const SettingField> SettingFields() {
  return kFields;
}

// Exact, case-sensitive match; nullptr for an unknown name.
const SettingField* FindSettingField(std::string_view name) {
  for (const SettingField& field : kFields) {
    if (name == field.name) {
      return &field;
    }
  }
  return nullptr;
}

std::optional<std::int16_t> ParseSettingInteger(std::string_view text) {
  const std::optional<double> number = ParseStoredNumber(text);
  if (!number) {
    return std::nullopt;
  }
  // "2.5" gives 2 and "3.5" gives 4. "32767.5" rounds to 32768 and is refused.
  const double rounded = std::nearbyint(*number);  // the default rounding mode: halves to even
  if (rounded < INT16_MIN || rounded > INT16_MAX) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(rounded);
}

std::optional<bool> ParseSettingSwitch(std::string_view text) {
  const std::optional<double> number = ParseStoredNumber(text);
  if (!number) {
    return std::nullopt;
  }
  // Any other number, such as "2" or "0.5", gives false, while text that is not a number gives
  // nullopt.
  return *number == 1.0;
}

std::string SettingText(const Settings& settings, const SettingField& field) {
  switch (field.type) {
    case SettingType::Integer: return std::to_string(settings.*field.integer);
    case SettingType::Text: return settings.*field.text;
    case SettingType::Switch: return settings.*field.flag ? "1" : "0";
  }
  return {};
}

bool SetSettingFromText(Settings& settings, const SettingField& field, std::string_view text) {
  switch (field.type) {
    case SettingType::Integer: {
      const std::optional<std::int16_t> value = ParseSettingInteger(text);
      // The floor is checked after rounding: for RefreshTime "0.5" rounds to 0 and is refused,
      // while "0.6" gives 1.
      if (!value || *value < field.lowest) {
        return false;
      }
      settings.*field.integer = *value;
      return true;
    }
    // Any text is accepted, an empty one included.
    case SettingType::Text: settings.*field.text = std::string(text); return true;
    case SettingType::Switch: {
      const std::optional<bool> value = ParseSettingSwitch(text);
      if (!value) {
        return false;
      }
      settings.*field.flag = *value;
      return true;
    }
  }
  return false;
}

}  // namespace quilvane
