#pragma once

#include <memory>

#include "settings/settings_form_model.h"
#include "settings/settings_store.h"
#include "win/win_form.h"

namespace quilvane {

class WinValidateCheckWindow;

// The Windows settings window ("Settings"): plain controls named in the form control
// table, painted from SettingsFormModel; every change and click goes to the model, as
// in the Qt window. Not modal; Open() loads the controls from the record afresh. Its
// place is saved when it closes and restored when it opens.
class WinSettingsWindow final : public WinForm {
 public:
  // The window over `links`, its place kept in `placementStore`; it shows nothing until Open().
  WinSettingsWindow(SettingsWindowLinks links, SettingsStore& placementStore);
  ~WinSettingsWindow() override;

  // Loads the controls from the record (Form_Load), shows the window and brings it up.
  void Open(HWND owner);

  // The model the window paints.
  const SettingsFormModel& Model() const { return m_model; }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void CreateControls();
  void AddScrollBar(int id, int x, int y, int width, const ScrollRange& range);
  void Paint();
  void OnCommand(int id, int code);
  void OnScroll(HWND bar, int request);
  void Close();

  SettingsWindowLinks m_links;
  SettingsStore& m_placementStore;
  SettingsFormModel m_model;
  std::unique_ptr<WinValidateCheckWindow> m_validateTest;
  bool m_painting = false;
};

}  // namespace quilvane
