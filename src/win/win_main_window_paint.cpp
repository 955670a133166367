// The Windows main window's controls: made once from the control table, then placed,
// filled, coloured and given their tool-tips from each snapshot.
#include "win/win_main_window.h"
#include "win/win_text.h"

#include <commctrl.h>  // NOLINT(llvm-include-order): after <windows.h>

namespace quilvane {
namespace {

// Keeps only the low three bytes, the blue, green and red of a COLORREF. Callers test for
// kSystemColour before they get here, so that value never becomes a drawn colour.
COLORREF ToColorRef(std::uint32_t windowsColour) {
  return static_cast<COLORREF>(windowsColour & 0xFFFFFF);
}

// The window class and style of each kind of control. Texts are plain: statics show an
// "&" (SS_NOPREFIX), buttons get it doubled.
struct NativeKind {
  const wchar_t* windowClass;
  DWORD style;
};

// Maps each control kind to a window class and style bits. The caller adds WS_CHILD. A kind not in
// the switch falls through to a plain static that shows "&" as it is.
NativeKind NativeOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kFrame: return {L"BUTTON", BS_GROUPBOX};
    case ControlKind::kButton: return {L"BUTTON", BS_PUSHBUTTON | BS_MULTILINE | WS_TABSTOP};
    case ControlKind::kColourButton: return {L"BUTTON", BS_OWNERDRAW | WS_TABSTOP};
    case ControlKind::kLamp: return {L"STATIC", SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN | SS_NOTIFY | SS_NOPREFIX};
    case ControlKind::kLabel: return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOTIFY | SS_NOPREFIX};
    case ControlKind::kMessage: return {L"STATIC", SS_LEFT | SS_NOPREFIX};
  }
  return {L"STATIC", SS_NOPREFIX};
}

// Buttons read "&" as a mnemonic marker, so each one is doubled. The search then resumes two
// places on, past the pair. For example, "A&B" becomes "A&&B", and "&&" becomes "&&&&".
std::wstring NativeText(ControlKind kind, const std::string& text) {
  std::wstring wide = Widen(text);
  if (kind == ControlKind::kButton || kind == ControlKind::kColourButton) {
    for (std::size_t at = wide.find(L'&'); at != std::wstring::npos; at = wide.find(L'&', at + 2)) {
      wide.insert(at, 1, L'&');
    }
  }
  return wide;
}

// Returns true only when all four fields match. A move or a resize alone is enough to count as a
// change.
bool SamePlace(const WindowRect& a, const WindowRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

// Controls are made in table order, so slot i of m_controls always matches entry i of
// MainControls(). They start hidden because WS_VISIBLE is not given, and they get no text until
// the first Paint.
void WinMainWindow::CreateControls() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  const auto& entries = MainControls();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const NativeKind native = NativeOf(entries[i].kind);
    const WindowRect& at = entries[i].design;
    m_controls[i] = CreateWindowExW(0, native.windowClass, L"", WS_CHILD | native.style, at.x, at.y, at.width,
                                    at.height, m_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(entries[i].id)),
                                    GetModuleHandleW(nullptr), nullptr);
  }
  // Owned by nobody: a window that owns a popup is not always made topmost by every
  // window manager (Wine puts it just below the popup), and KeepOnTop must hold.
  m_toolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  // Gives the tip a maximum width of 400 pixels. With a width set, long tips wrap onto several
  // lines instead of running on as one.
  SendMessageW(m_toolTip, TTM_SETMAXTIPWIDTH, 0, 400);
  // Every control's snapshot starts empty and hidden, as the controls are.
  for (ControlSnapshot& control : m_shown.controls) {
    control.visible = false;
    control.toolTip.clear();
  }
  // Each slot starts at its design place, the place the control was created at. The first Paint
  // then moves only the controls whose snapshot place differs from it.
  const auto& design = MainControls();
  for (std::size_t i = 0; i < design.size(); ++i) {
    m_shown.controls[i].place = design[i].design;
  }
}

// A font is rebuilt only when the pixel size changes. The new font is handed to every control
// before the old one is deleted, so no control is ever left holding a deleted font.
void WinMainWindow::ApplyFont(int pixels) {
  if (pixels == m_fontPixels) {
    return;
  }
  m_fontPixels = pixels;
  // The negative height asks for a character height of `pixels`, not a cell height.
  HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, kMainFontFace);
  for (HWND control : m_controls) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  if (m_font != nullptr) {
    DeleteObject(m_font);
  }
  m_font = font;
}

void WinMainWindow::ApplyStyle(const WindowStyle& style) {
  // Only the bits WindowStyle governs change; WS_VISIBLE and the like stay.
  constexpr DWORD kGoverned = kStyleCaption | kStyleSysMenu | kStyleThickFrame | kStyleMinimizeBox | kStyleMaximizeBox;
  constexpr DWORD kGovernedEx = kExStyleToolWindow | kExStyleContextHelp;
  // Builds the wanted words from the current ones, changing only the governed bits. If nothing
  // differs, no SetWindowPos is sent, which avoids a frame recalculation on every paint.
  const auto old = static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_STYLE));
  const auto oldEx = static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_EXSTYLE));
  const DWORD wanted = (old & ~kGoverned) | (style.Style() & kGoverned);
  const DWORD wantedEx = (oldEx & ~kGovernedEx) | (style.ExStyle() & kGovernedEx);
  const bool topmost = (oldEx & WS_EX_TOPMOST) != 0;
  if (wanted == old && wantedEx == oldEx && topmost == style.TopMost()) {
    return;
  }
  if (wanted != old || wantedEx != oldEx) {
    SetWindowLongPtrW(m_window, GWL_STYLE, static_cast<LONG_PTR>(wanted));
    SetWindowLongPtrW(m_window, GWL_EXSTYLE, static_cast<LONG_PTR>(wantedEx));
    // SWP_FRAMECHANGED makes Windows recompute and redraw the non-client frame after the new style
    // words. Without it, a changed caption or border would not show.
    SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  // Topmost is a z-order state, not a style bit one can set. It is read from WS_EX_TOPMOST and
  // changed only through SetWindowPos.
  if (topmost != style.TopMost()) {
    SetWindowPos(m_window, style.TopMost() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void WinMainWindow::Paint(const MainWindowSnapshot& snapshot) {
  if (m_window == nullptr) {
    return;
  }
  const std::wstring caption = Widen(snapshot.caption);
  wchar_t current[256] = {};
  GetWindowTextW(m_window, current, 256);
  if (caption != current) {
    SetWindowTextW(m_window, caption.c_str());
  }
  ApplyFont(snapshot.fontPixels);
  // `before` keeps the previous state for the comparisons. m_shown is updated before any control
  // is touched, so the colour handlers and owner-draw, which read m_shown while they repaint,
  // already see the new colours.
  const MainWindowSnapshot before = m_shown;
  m_shown = snapshot;
  for (std::size_t i = 0; i < snapshot.controls.size(); ++i) {
    // Until the first paint, every control is compared with an empty snapshot. That way its text
    // and tip are always set once.
    PaintControl(i, snapshot.controls[i], m_painted ? before.controls[i] : ControlSnapshot{});
  }
  // The frames' fills are the window's own painting: drawn again where a frame came,
  // went or changed colour.
  for (const int id : {kIdFraGround, kIdFraEnroute, kIdFraLocation}) {
    const ControlSnapshot& now = snapshot.Control(id);
    const ControlSnapshot& was = before.Control(id);
    if (!m_painted || now.visible != was.visible || now.background != was.background ||
        !SamePlace(now.place, was.place)) {
      // Both the new and the old rectangle are invalidated. This repaints the fill where the frame
      // now stands and erases it where the frame stood before.
      for (const WindowRect& at : {now.place, was.place}) {
        RECT area{at.x, at.y, at.x + at.width, at.y + at.height};
        RedrawWindow(m_window, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      }
    }
  }
  m_painted = true;
  // Focus moves only when the request counter changes, not on every paint. Asking for the same
  // control twice therefore needs a new counter value.
  if (snapshot.focusRequest != m_focusRequest) {
    m_focusRequest = snapshot.focusRequest;
    if (const std::optional<std::size_t> slot = MainControlSlot(snapshot.focus)) {
      SetFocus(m_controls[*slot]);
    }
  }
  ApplyStyle(snapshot.style);
  // Calling SetTimer again with the same ID replaces the running timer, so a new interval takes
  // effect without a KillTimer first.
  if (snapshot.timerEnabled && (!m_timerRunning || m_timerInterval != snapshot.timerInterval)) {
    SetTimer(m_window, kTimer1Id, static_cast<UINT>(snapshot.timerInterval), nullptr);
    m_timerRunning = true;
    m_timerInterval = snapshot.timerInterval;
  } else if (!snapshot.timerEnabled && m_timerRunning) {
    KillTimer(m_window, kTimer1Id);
    m_timerRunning = false;
  }
}

void WinMainWindow::PaintControl(std::size_t slot, const ControlSnapshot& control, const ControlSnapshot& before) {
  HWND handle = m_controls[slot];
  const MainControlEntry& entry = MainControls()[slot];
  if (!m_painted || control.text != before.text) {
    SetWindowTextW(handle, NativeText(entry.kind, control.text).c_str());
  }
  if (!SamePlace(control.place, before.place)) {
    SetWindowPos(handle, nullptr, control.place.x, control.place.y, control.place.width, control.place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if ((IsWindowEnabled(handle) != FALSE) != control.enabled) {
    EnableWindow(handle, control.enabled ? TRUE : FALSE);
  }
  // The style bit, not IsWindowVisible: before the window first shows, every control reads hidden.
  const bool shown = (GetWindowLongPtrW(handle, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown != control.visible) {
    ShowWindow(handle, control.visible ? SW_SHOWNA : SW_HIDE);
  }
  // The colours are not stored on the control; they come from ControlColour or DrawColourButton.
  // Invalidating the control makes it ask for them again.
  if (m_painted && (control.background != before.background || control.foreground != before.foreground)) {
    InvalidateRect(handle, nullptr, TRUE);
  }
  PaintToolTip(slot, control.toolTip, m_painted ? before.toolTip : std::string());
}

// A tip is added when it first gets text, updated while it keeps text, and removed when its text
// becomes empty. An unchanged text sends nothing.
void WinMainWindow::PaintToolTip(std::size_t slot, const std::string& text, const std::string& before) {
  if (text == before) {
    return;
  }
  std::wstring wide = Widen(text);
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  // TTF_IDISHWND makes uId the control's handle. TTF_SUBCLASS lets the tooltip watch that
  // control's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = m_window;
  tool.uId = reinterpret_cast<UINT_PTR>(m_controls[slot]);
  // lpszText points into `wide`, which lives until SendMessageW has returned.
  tool.lpszText = wide.data();
  if (text.empty()) {
    SendMessageW(m_toolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    SendMessageW(m_toolTip, before.empty() ? TTM_ADDTOOLW : TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// Caches one brush per colour. operator[] inserts a null entry for a new colour, and that entry is
// then filled once, so repeated colours reuse the same brush.
HBRUSH WinMainWindow::BrushFor(std::uint32_t windowsColour) {
  HBRUSH& brush = m_brushes[windowsColour];
  if (brush == nullptr) {
    brush = CreateSolidBrush(ToColorRef(windowsColour));
  }
  return brush;
}

// Returns null for a control whose ID has no slot in the control table.
const ControlSnapshot* WinMainWindow::SnapshotOf(HWND control) const {
  const std::optional<std::size_t> slot = MainControlSlot(GetDlgCtrlID(control));
  return slot ? &m_shown.controls[*slot] : nullptr;
}

// Answers a control's colour request. It sets the text colour and the background behind the text,
// then returns the brush for the rest of the control. kSystemColour, or a control with no
// snapshot, gets the button-face system colours.
LRESULT WinMainWindow::ControlColour(HDC dc, HWND control) {
  const ControlSnapshot* shown = SnapshotOf(control);
  const std::uint32_t background = shown != nullptr ? shown->background : kSystemColour;
  const std::uint32_t foreground = shown != nullptr ? shown->foreground : kSystemColour;
  SetTextColor(dc, foreground == kSystemColour ? GetSysColor(COLOR_BTNTEXT) : ToColorRef(foreground));
  if (background == kSystemColour) {
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  SetBkColor(dc, ToColorRef(background));
  return reinterpret_cast<LRESULT>(BrushFor(background));
}

// Paints into the main window's own DC. Frames with the system colour are skipped, so the ordinary
// background shows there.
void WinMainWindow::PaintFrames(HDC dc) {
  // A frame's fill covers it, caption and all, behind what stands in it.
  for (const int id : {kIdFraGround, kIdFraEnroute, kIdFraLocation}) {
    const ControlSnapshot& frame = m_shown.Control(id);
    if (!frame.visible || frame.background == kSystemColour) {
      continue;
    }
    RECT area{frame.place.x, frame.place.y, frame.place.x + frame.place.width, frame.place.y + frame.place.height};
    FillRect(dc, &area, BrushFor(frame.background));
  }
}

// Owner-drawn button: the background fill, then a raised edge, or a sunken one while pressed. The
// text is drawn with no "&" handling (DT_NOPREFIX), so the raw text is used, not the doubled one.
// Disabled buttons draw their text in grey.
void WinMainWindow::DrawColourButton(const DRAWITEMSTRUCT& item) {
  const ControlSnapshot* shown = SnapshotOf(item.hwndItem);
  if (shown == nullptr) {
    return;
  }
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  RECT area = item.rcItem;
  FillRect(item.hDC, &area,
           shown->background == kSystemColour ? GetSysColorBrush(COLOR_BTNFACE) : BrushFor(shown->background));
  DrawEdge(item.hDC, &area, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor((item.itemState & ODS_DISABLED) != 0 ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  const std::wstring text = Widen(shown->text);
  DrawTextW(item.hDC, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace quilvane
