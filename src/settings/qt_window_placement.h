#pragma once

#include <QRect>
#include <string>

#include "settings/settings_store.h"
#include "settings/window_placement.h"

class QWidget;

namespace quilvane {

// A top-level QWidget as a window whose place is saved and restored, in logical
// pixels: the edges are those of the frame, the size that of the client area.
class QtPlacementWindow final : public PlacementWindow {
 public:
  // Works on `widget`, which outlives it.
  explicit QtPlacementWindow(QWidget& widget) : m_widget(widget) {}

  std::string Name() const override;
  int State() const override;
  void SetNormal() override;
  PlacementRect NormalPlace() const override;
  void Move(int left, int top) override;

 private:
  QRect NormalFrame() const;

  QWidget& m_widget;
  QRect m_normalFrame;  // the normal placement taken when SetNormal left a maximised or minimised state
};

// Saves the widget's placement in the "Windows" section (name: its object name when empty).
void SaveWidgetPlacement(QWidget& widget, SettingsStore& store, const std::string& name = {});

// Puts the widget at its saved place fitted to the primary screen, or centres it there.
void RestoreWidgetPlacement(QWidget& widget, SettingsStore& store, const std::string& name = {});

}  // namespace quilvane
