/*
 * Copies the settings record into the window's controls and back. The constructor loads the
 * controls at once; each scroll value is clamped into its range when loaded and on every change.
 * Edits stay in the model's own fields until cmdSave_Click writes them into the referenced record
 * and calls the save handler. The warning reset writes straight into the record without saving.
 */
#include "settings/settings_form_model.h"

#include <algorithm>
#include <cmath>

#include "settings/settings_form_texts.h"
#include "util/number_format.h"
#include "util/version.h"

namespace quilvane {

namespace {

// std::clamp needs minimum <= maximum, which the three constant ranges keep.
int Clamp(int value, const ScrollRange& range) {
  return std::clamp(value, range.minimum, range.maximum);
}

}  // namespace

SettingsFormModel::SettingsFormModel(Settings& settings, SaveHandler onSave, const FormatLocale& locale)
    : m_settings(settings), m_onSave(std::move(onSave)), m_locale(locale) {
  Form_Load();
}

void SettingsFormModel::Form_Load() {
  // A stored period outside 250..10000 is pulled in, for example 1 becomes 250.
  m_sample = Clamp(m_settings.RefreshTime, kSampleRange);
  m_jpeg = Clamp(m_settings.JpegQuality, kJpegRange);
  m_sendPosition = m_settings.TrackingOn == 1;
  m_keepOnTop = m_settings.KeepOnTop == 1;
  m_reduceNoFocus = m_settings.ReduceNoFocus == 1;
  // Whole minutes, halves to the even number: 90 s and 150 s both show 2.
  m_posTime = Clamp(static_cast<int>(std::nearbyint(m_settings.PositionTime / 60.0)), kPosTimeRange);
  m_server = m_settings.ServerURL;
  m_username = m_settings.Username;
  m_password = m_settings.Password;
  // Emptied so the cycle label stays blank until the timer's first measurement after opening.
  m_cycleTime.clear();
}

std::string SettingsFormModel::lblSampleTime() const {
  return std::to_string(m_sample) + " ms";
}

std::string SettingsFormModel::lblJpeg() const {
  return std::to_string(m_jpeg) + " (2=best, 255=worst)";
}

std::string SettingsFormModel::lblPosTime() const {
  return std::to_string(m_posTime) + " Min.";
}

std::string SettingsFormModel::lblPasswordNote() const {
  return m_passwordPersistent ? std::string() : std::string(settings_form_texts::kPasswordForThisRun);
}

std::string SettingsFormModel::lblCopy() const {
  return "Quilvane " + VersionText(false, m_locale) + ", flight chaperone for relay legs.\n" +
         "Watches the leg, checks its rules and writes the flight log and summary image.";
}

void SettingsFormModel::hscSample_Change(int value) {
  m_sample = Clamp(value, kSampleRange);
}

void SettingsFormModel::hscJpeg_Change(int value) {
  m_jpeg = Clamp(value, kJpegRange);
}

void SettingsFormModel::hscPosTime_Change(int value) {
  m_posTime = Clamp(value, kPosTimeRange);
}

void SettingsFormModel::tiCycleTime_Timer(double cycleDurationSum, int cycleCount) {
  if (cycleCount <= 0) {
    return;
  }
  // durationSum is in seconds. For example, 0.35 s over 10 cycles gives 35 ms, which is 3.5 % of a
  // 1000 ms period before formatting.
  const double milliseconds = 1000.0 * cycleDurationSum / cycleCount;
  // Compared with the period being edited, not the saved one; m_sample is at least 250, so there
  // is never a division by zero.
  m_cycleTime = "Currently using " + FormatNumber(milliseconds, "0", m_locale) + "ms (" +
                FormatNumber(milliseconds * 100.0 / m_sample, "0", m_locale) + "%)";
}

void SettingsFormModel::cmdSave_Click() {
  m_settings.RefreshTime = static_cast<std::int16_t>(m_sample);
  m_settings.JpegQuality = static_cast<std::int16_t>(m_jpeg);
  m_settings.KeepOnTop = m_keepOnTop ? 1 : 0;
  m_settings.TrackingOn = m_sendPosition ? 1 : 0;
  m_settings.ReduceNoFocus = m_reduceNoFocus ? 1 : 0;
  // Minutes back to seconds: at most 10 * 60 = 600, which fits in int16.
  m_settings.PositionTime = static_cast<std::int16_t>(m_posTime * 60);
  m_settings.ServerURL = m_server;
  m_settings.Username = m_username;
  // The password goes into the record like the other fields; SaveSettings sends it to the secret
  // store.
  m_settings.Password = m_password;
  if (m_onSave) {
    m_onSave(m_settings);
  }
}

// Only the record changes; m_onSave is not called here.
void SettingsFormModel::cmdResetWarning_Click() {
  m_settings.WarnFsuipc = true;
  m_settings.WarnFs9Cfg = true;
  m_settings.WarnWeather = true;
  m_settings.WarnRealism = true;
}

}  // namespace quilvane
