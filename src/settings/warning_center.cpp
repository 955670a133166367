/*
 * Turns a warning kind into a shown dialog. SwitchOf maps the kind to its on/off flag in the
 * settings record. ShowWarning fills the shared model with the kind's caption and text, runs the
 * front end's dialog on it, and then reads the model's show-again flag to switch the kind off and
 * save. The one model is reused for every warning.
 */
#include "settings/warning_center.h"

#include <exception>
#include <utility>

#include "settings/warning_texts.h"

namespace quilvane {
namespace {

// An empty function gives empty text, so the warning is still shown, with that part left blank.
std::string Ask(const std::function<std::string()>& fact) {
  return fact ? fact() : std::string();
}

}  // namespace

WarningCenter::WarningCenter(Settings& settings, WarningDialog& dialog, std::function<void()> saveSettings, Facts facts)
    : m_settings(settings), m_dialog(dialog), m_saveSettings(std::move(saveSettings)), m_facts(std::move(facts)) {}

// Returns a pointer into the record so the caller can both test and clear the flag; any other
// kind, such as 0 or 5, gives nullptr and nothing is shown.
bool* WarningCenter::SwitchOf(int kind) {
  switch (kind) {
    case kWarnOutdatedInterface: return &m_settings.WarnFsuipc;
    case kWarnWeather: return &m_settings.WarnWeather;
    case kWarnRealism: return &m_settings.WarnRealism;
    case kWarnSimConfig: return &m_settings.WarnFs9Cfg;
    default: return nullptr;
  }
}

void WarningCenter::ShowWarning(int kind) {
  bool* const enabled = SwitchOf(kind);
  if (enabled == nullptr || !*enabled) {
    return;
  }
  // A warning that fails to show is dropped; the cycle that asked for it goes on.
  try {
    m_model.Open(WarningTitle(kind), WarningText(kind, Ask(m_facts.fsuipcVersionText), Ask(m_facts.simConfigError)));
    m_dialog.Run(m_model);
    // Only OK with the box ticked clears show-again; Esc or an unticked box leaves it true, so
    // nothing is saved then.
    if (!m_model.ShowAgain()) {
      *enabled = false;
      if (m_saveSettings) {
        m_saveSettings();
      }
    }
  } catch (const std::exception&) {
  }
}

}  // namespace quilvane
