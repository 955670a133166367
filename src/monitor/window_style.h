#pragma once

#include <cstdint>

namespace quilvane {

// Style bits of a window's style word.
inline constexpr std::uint32_t kStyleCaption = 0xC00000;     // title bar (two bits)
inline constexpr std::uint32_t kStyleSysMenu = 0x80000;      // system menu and control box
inline constexpr std::uint32_t kStyleThickFrame = 0x40000;   // sizing border
inline constexpr std::uint32_t kStyleMinimizeBox = 0x20000;  // minimise button
inline constexpr std::uint32_t kStyleMaximizeBox = 0x10000;  // maximise button
// Bits of the extended style word.
inline constexpr std::uint32_t kExStyleTopMost = 0x8;
inline constexpr std::uint32_t kExStyleToolWindow = 0x80;
inline constexpr std::uint32_t kExStyleContextHelp = 0x400;

// The decorations a window shows, as a front end without style words applies them.
struct WindowDecorations {
  bool titleBar = false;
  bool controlBox = false;
  bool minButton = false;
  bool maxButton = false;
  bool sizable = false;
  bool toolWindow = false;
  bool topMost = false;
  bool helpButton = false;
};

// A window's frame style as its style and extended style words, switched property
// by property at run time (title bar, control box, caption buttons, sizing border,
// tool-window look, help button, always-on-top), plus the two behaviours that make
// the client area act like a title bar. The Windows front end writes the words to
// its window; others apply Decorations().
class WindowStyle {
 public:
  // A window with the given words.
  explicit WindowStyle(std::uint32_t style = 0, std::uint32_t exStyle = 0) : m_style(style), m_exStyle(exStyle) {}

  // Title bar: reads true when either of its two bits is set.
  bool Titlebar() const { return (m_style & kStyleCaption) != 0; }
  void SetTitlebar(bool on) { SetBits(m_style, kStyleCaption, on); }

  // System menu and control box.
  bool ControlBox() const { return (m_style & kStyleSysMenu) != 0; }
  void SetControlBox(bool on) { SetBits(m_style, kStyleSysMenu, on); }

  // Maximise button.
  bool MaxButton() const { return (m_style & kStyleMaximizeBox) != 0; }
  void SetMaxButton(bool on) { SetBits(m_style, kStyleMaximizeBox, on); }

  // Minimise button.
  bool MinButton() const { return (m_style & kStyleMinimizeBox) != 0; }
  void SetMinButton(bool on) { SetBits(m_style, kStyleMinimizeBox, on); }

  // Sizing border.
  bool Sizable() const { return (m_style & kStyleThickFrame) != 0; }
  void SetSizable(bool on) { SetBits(m_style, kStyleThickFrame, on); }

  // Tool-window look (small caption).
  bool ToolWindow() const { return (m_exStyle & kExStyleToolWindow) != 0; }
  void SetToolWindow(bool on) { SetBits(m_exStyle, kExStyleToolWindow, on); }

  // Above all non-topmost windows.
  bool TopMost() const { return (m_exStyle & kExStyleTopMost) != 0; }
  void SetTopMost(bool on) { SetBits(m_exStyle, kExStyleTopMost, on); }

  // Help button in the caption.
  bool WhatsThisButton() const { return (m_exStyle & kExStyleContextHelp) != 0; }
  void SetWhatsThisButton(bool on) { SetBits(m_exStyle, kExStyleContextHelp, on); }

  // Left button down on the client area moves the window.
  bool AutoDrag() const { return m_autoDrag; }
  void SetAutoDrag(bool on) { m_autoDrag = on; }

  // Right button up on the client area opens the window's system menu at the pointer.
  bool AutoSysMenu() const { return m_autoSysMenu; }
  void SetAutoSysMenu(bool on) { m_autoSysMenu = on; }

  // The words as they stand.
  std::uint32_t Style() const { return m_style; }
  std::uint32_t ExStyle() const { return m_exStyle; }

  // The decorations the words stand for.
  WindowDecorations Decorations() const;

 private:
  static void SetBits(std::uint32_t& word, std::uint32_t bits, bool on) { word = on ? (word | bits) : (word & ~bits); }

  std::uint32_t m_style;
  std::uint32_t m_exStyle;
  bool m_autoDrag = false;
  bool m_autoSysMenu = false;
};

// The main window's words at start-up: title bar, control box, both caption
// buttons and a sizing border.
inline constexpr std::uint32_t kMainWindowStyle =
    kStyleCaption | kStyleSysMenu | kStyleThickFrame | kStyleMinimizeBox | kStyleMaximizeBox;

// The window style step of reducing (false) or expanding (true) the main window:
// title bar and control box on or off, the system menu on a right click while reduced.
void ApplyExpandedStyle(WindowStyle& style, bool expanded);

}  // namespace quilvane
