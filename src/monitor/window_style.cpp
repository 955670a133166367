/*
 * Reads the style words back as decorations, and switches the main window's frame between its
 * reduced and expanded look.
 */
#include "monitor/window_style.h"

namespace quilvane {

WindowDecorations WindowStyle::Decorations() const {
  WindowDecorations d;
  d.titleBar = Titlebar();
  d.controlBox = ControlBox();
  d.minButton = MinButton();
  d.maxButton = MaxButton();
  d.sizable = Sizable();
  d.toolWindow = ToolWindow();
  d.topMost = TopMost();
  d.helpButton = WhatsThisButton();
  return d;
}

// When reduced the title bar is gone, so a right click opens the system menu instead.
void ApplyExpandedStyle(WindowStyle& style, bool expanded) {
  style.SetTitlebar(expanded);
  style.SetControlBox(expanded);
  style.SetAutoSysMenu(!expanded);
}

}  // namespace quilvane
