#pragma once

#include <functional>
#include <string>

#include "monitor/monitor_ports.h"
#include "settings/settings.h"
#include "settings/warning_dialog.h"
#include "settings/warning_model.h"

namespace quilvane {

// The warnings of the pilot's set-up: shows each kind through the front end's dialog
// while its switch in the settings is on, and switches it off for good (saving the
// settings at once) when the pilot ticks "Don't show me this warning again".
class WarningCenter final : public WarningPresenter {
 public:
  // What the texts name, asked when a warning is shown.
  struct Facts {
    std::function<std::string()> fsuipcVersionText;  // the interface's version text kept at connect
    std::function<std::string()> simConfigError;     // the last failed configuration-file check
  };

  // Every reference outlives the center; saveSettings writes the whole record back.
  WarningCenter(Settings& settings, WarningDialog& dialog, std::function<void()> saveSettings, Facts facts);

  // Shows the warning of that kind (1 to 4) unless its switch is off; waits while it is shown.
  void ShowWarning(int kind) override;

  // The model of the last warning shown.
  const WarningModel& Model() const { return m_model; }

 private:
  bool* SwitchOf(int kind);

  Settings& m_settings;
  WarningDialog& m_dialog;
  std::function<void()> m_saveSettings;
  Facts m_facts;
  WarningModel m_model;
};

}  // namespace quilvane
