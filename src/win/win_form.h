#pragma once

#include <string>

#include "settings/settings_store.h"
#include "win/win_window_placement.h"

#include <windows.h>  // NOLINT(llvm-include-order)

namespace quilvane {

// What the Windows program's smaller windows share: a window class of their own, the
// program's font on every control, controls found by ID, texts written only when they
// change, and the saved place (window_placement) through its placement.
class WinForm {
 public:
  WinForm(const WinForm&) = delete;
  WinForm& operator=(const WinForm&) = delete;
  virtual ~WinForm();

  // The window's handle; null while it is not open.
  HWND Handle() const { return m_window; }

  // Whether the window is open.
  bool IsOpen() const { return m_window != nullptr; }

  // The window's own name.
  const std::string& Name() const { return m_name; }

  // The window's normal placement, under its own name.
  PlacementWindow& Placement() { return m_placement; }

 protected:
  // `name` is the window's own name ("frmSettings"), also its window class.
  explicit WinForm(std::string name);

  // Creates the window with that caption, style and client size; false when refused.
  bool CreateForm(const std::string& caption, DWORD style, DWORD exStyle, int clientWidth, int clientHeight,
                  HWND owner);

  // Adds a control of a system class with the program's font.
  HWND AddControl(const wchar_t* windowClass, DWORD style, int id, int x, int y, int width, int height,
                  const std::string& text = {});

  // Sets a control's text; unchanged texts are not written again (no flicker, caret kept).
  void SetControlText(int id, const std::string& text);

  // A control's text as it stands.
  std::string ControlText(int id) const;

  // Ticks or unticks a check box.
  void SetChecked(int id, bool checked);

  // Whether a check box is ticked.
  bool Checked(int id) const;

  // The window's messages; the default hands them to DefWindowProc.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Destroys the window (after WM_DESTROY the handle is null again).
  void Destroy();

  // The screen of the window's monitor, its work area.
  ScreenRect Screen() const { return WorkAreaOf(m_window); }

  HWND m_window = nullptr;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::string m_name;
  WinWindowPlacement m_placement{m_name, m_window};
  std::wstring m_className;
  HFONT m_font = nullptr;
};

}  // namespace quilvane
