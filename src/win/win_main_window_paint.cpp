// The Windows main window's controls: where they sit, and painting the model onto them.
#include "win/win_main_controls.h"
#include "win/win_main_window.h"
#include "win/win_text.h"

namespace quilvane {
namespace {

// The designed layout in client pixels.
constexpr int kClientWidth = 400;
constexpr int kPanelTop = 6;
constexpr int kPanelHeight = 84;
constexpr int kLampWidth = 88;
constexpr int kLampHeight = 24;
constexpr int kLegButtonsTop = 96;
constexpr int kToolButtonsTop = 136;
constexpr int kLocationTop = 166;
constexpr int kRowHeight = 18;
constexpr int kLocationHeight = 24 + 7 * kRowHeight + 6;

COLORREF ToColorRef(std::uint32_t windowsColour) {
  return static_cast<COLORREF>(windowsColour & 0xFFFFFF);
}

}  // namespace

HWND WinMainWindow::AddControl(const wchar_t* windowClass, DWORD style, int id, int x, int y, int width, int height) {
  HWND control = CreateWindowExW(0, windowClass, L"", WS_CHILD | style, x, y, width, height, m_window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
  return control;
}

void WinMainWindow::CreateControls() {
  m_font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
  const DWORD groupBox = BS_GROUPBOX | WS_VISIBLE;
  AddControl(L"BUTTON", groupBox, kIdFraGround, 6, kPanelTop, kClientWidth - 12, kPanelHeight);
  AddControl(L"BUTTON", groupBox, kIdFraEnroute, 6, kPanelTop, kClientWidth - 12, kPanelHeight);
  const DWORD lamp = SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN | SS_NOTIFY | WS_VISIBLE;
  for (std::size_t i = 0; i < kGroundLampOrder.size(); ++i) {
    AddControl(L"STATIC", lamp, kIdLblGState0 + kGroundLampOrder[i], 14 + static_cast<int>(i % kLampsPerRow) * 94,
               kPanelTop + 20 + static_cast<int>(i / kLampsPerRow) * 28, kLampWidth, kLampHeight);
  }
  for (std::size_t i = 0; i < kEnrouteLampOrder.size(); ++i) {
    AddControl(L"STATIC", lamp, kIdLblEState0 + kEnrouteLampOrder[i], 14 + static_cast<int>(i % kLampsPerRow) * 94,
               kPanelTop + 20 + static_cast<int>(i / kLampsPerRow) * 28, kLampWidth, kLampHeight);
  }
  const DWORD button = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
  AddControl(L"BUTTON", button | BS_MULTILINE, kIdCmdStart, 6, kLegButtonsTop, 200, 34);
  AddControl(L"BUTTON", button | BS_MULTILINE, kIdCmdConnect, 6, kLegButtonsTop, 200, 34);
  AddControl(L"BUTTON", button, kIdCmdAbort, 212, kLegButtonsTop, 80, 34);
  AddControl(L"BUTTON", BS_OWNERDRAW | WS_TABSTOP | WS_VISIBLE, kIdCmdKeyLock, 6, kToolButtonsTop, 70, 24);
  AddControl(L"BUTTON", button, kIdCmdSettings, 80, kToolButtonsTop, 70, 24);
  AddControl(L"BUTTON", button, kIdCmdStat, 154, kToolButtonsTop, 80, 24);
  AddControl(L"BUTTON", button, kIdCmdSet0, 264, kToolButtonsTop, 64, 24);
  AddControl(L"BUTTON", button, kIdCmdSet1, 332, kToolButtonsTop, 62, 24);
  AddControl(L"STATIC", SS_LEFT | WS_VISIBLE, kIdLblNotConnect, 10, kLocationTop + 4, kClientWidth - 20,
             kLocationHeight - 8);
  AddControl(L"BUTTON", groupBox, kIdFraLocation, 6, kLocationTop, kClientWidth - 12, kLocationHeight);
  for (std::size_t row = 0; row < kStatusRowOrder.size(); ++row) {
    const int y = kLocationTop + 20 + static_cast<int>(row) * kRowHeight;
    const int index = kStatusRowOrder[row];
    AddControl(L"STATIC", SS_LEFT | WS_VISIBLE, kIdLabel1_0 + index, 14, y, 150, kRowHeight - 2);
    AddControl(L"STATIC", SS_LEFT | WS_VISIBLE, kIdLblStat0 + index, 168, y, kClientWidth - 182, kRowHeight - 2);
  }
  // The client area as designed, whatever the frame takes.
  RECT frame{0, 0, kClientWidth, kLocationTop + kLocationHeight + 6};
  AdjustWindowRectEx(&frame, m_style.Style(), FALSE, m_style.ExStyle());
  SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WinMainWindow::SetText(int id, const std::string& text) {
  // Written once, then only on change (an empty text counts as written once set).
  auto [shown, first] = m_texts.try_emplace(id, text);
  if (!first && shown->second == text) {
    return;
  }
  shown->second = text;
  SetWindowTextW(GetDlgItem(m_window, id), Widen(text).c_str());
}

void WinMainWindow::PaintControl(int id, const ControlView& control) {
  SetText(id, control.caption);
  HWND handle = GetDlgItem(m_window, id);
  // The style bit, not IsWindowVisible: before the window first shows, every control reads hidden.
  const bool shown = (GetWindowLongPtrW(handle, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown != control.visible) {
    ShowWindow(handle, control.visible ? SW_SHOWNA : SW_HIDE);
  }
  if ((IsWindowEnabled(handle) != FALSE) != control.enabled) {
    EnableWindow(handle, control.enabled ? TRUE : FALSE);
  }
}

void WinMainWindow::Paint() {
  if (m_window == nullptr) {
    return;
  }
  const MainView& view = m_monitor.View();
  const std::wstring caption = Widen(view.caption);
  wchar_t current[256] = {};
  GetWindowTextW(m_window, current, 256);
  if (caption != current) {
    SetWindowTextW(m_window, caption.c_str());
  }
  PaintControl(kIdFraGround, view.fraGround);
  PaintControl(kIdFraEnroute, view.fraEnroute);
  for (std::size_t i = 0; i < kGroundLampCount; ++i) {
    PaintControl(kIdLblGState0 + static_cast<int>(i),
                 ControlView{view.lblGState[i].caption, {}, view.fraGround.visible, true});
  }
  for (std::size_t i = 0; i < kEnrouteLampCount; ++i) {
    const bool shown = view.fraEnroute.visible && view.lblEState[i].exists;
    PaintControl(kIdLblEState0 + static_cast<int>(i), ControlView{view.lblEState[i].caption, {}, shown, true});
  }
  PaintControl(kIdCmdStart, view.cmdStart);
  PaintControl(kIdCmdAbort, view.cmdAbort);
  PaintControl(kIdCmdConnect, view.cmdConnect);
  PaintControl(kIdCmdKeyLock, view.cmdKeyLock);
  PaintControl(kIdCmdSettings, view.cmdSettings);
  PaintControl(kIdCmdStat, view.cmdStat);
  PaintControl(kIdCmdSet0, view.cmdSet[0]);
  PaintControl(kIdCmdSet1, view.cmdSet[1]);
  PaintControl(kIdLblNotConnect, view.lblNotConnect);
  const bool location = view.fraLocation.visible && m_monitor.FullStatus();
  PaintControl(kIdFraLocation, ControlView{view.fraLocation.caption, {}, location, true});
  for (std::size_t row = 0; row < kStatusRowCount; ++row) {
    PaintControl(kIdLabel1_0 + static_cast<int>(row), ControlView{view.Label1[row], {}, location, true});
    PaintControl(kIdLblStat0 + static_cast<int>(row), ControlView{view.lblStat[row], {}, location, true});
  }
  if (view.cmdConnectHasFocus && view.cmdConnect.visible && GetFocus() != GetDlgItem(m_window, kIdCmdConnect)) {
    SetFocus(GetDlgItem(m_window, kIdCmdConnect));
  }
  RepaintChangedColours(view);
  FollowTimer(view);
  AfterPaint();
}

HBRUSH WinMainWindow::BrushFor(std::uint32_t windowsColour) {
  HBRUSH& brush = m_brushes[windowsColour];
  if (brush == nullptr) {
    brush = CreateSolidBrush(ToColorRef(windowsColour));
  }
  return brush;
}

WinMainWindow::Colours WinMainWindow::ColoursOf(int id) const {
  const MainView& view = m_monitor.View();
  Colours colours{GetSysColor(COLOR_BTNFACE), 0};
  if (id >= kIdLblGState0 && id < kIdLblGState0 + static_cast<int>(kGroundLampCount)) {
    colours.background = view.lblGState[static_cast<std::size_t>(id - kIdLblGState0)].color;
  } else if (id >= kIdLblEState0 && id < kIdLblEState0 + static_cast<int>(kEnrouteLampCount)) {
    colours.background = view.lblEState[static_cast<std::size_t>(id - kIdLblEState0)].color;
  } else if (id == kIdFraGround) {
    colours.background = view.fraGroundColor;
  } else if (id == kIdFraEnroute) {
    colours.background = view.fraEnrouteColor;
  } else if (id == kIdLblStat0 + 6 && view.lblStat6DarkRed) {
    colours.text = kColorDarkRed;
  } else if (id == kIdCmdKeyLock && view.cmdKeyLockHighlighted) {
    colours.background = kColorKeyLocked;
  }
  return colours;
}

LRESULT WinMainWindow::ControlColour(HDC dc, HWND control) {
  const Colours colours = ColoursOf(GetDlgCtrlID(control));
  SetTextColor(dc, ToColorRef(colours.text));
  SetBkColor(dc, ToColorRef(colours.background));
  return reinterpret_cast<LRESULT>(BrushFor(colours.background));
}

void WinMainWindow::RepaintChangedColours(const MainView& view) {
  // Only what changed colour is drawn again: a redraw of everything on every cycle
  // costs more than the cycle itself, and texts repaint themselves when set.
  const auto changed = [this](int id) {
    const Colours now = ColoursOf(id);
    auto [shown, first] = m_shownColours.try_emplace(id, now);
    if (!first && shown->second == now) {
      return false;
    }
    shown->second = now;
    return true;
  };
  const auto repaint = [this, &changed](int id) {
    if (changed(id)) {
      InvalidateRect(GetDlgItem(m_window, id), nullptr, TRUE);
    }
  };
  for (std::size_t i = 0; i < kGroundLampCount; ++i) {
    repaint(kIdLblGState0 + static_cast<int>(i));
  }
  for (std::size_t i = 0; i < kEnrouteLampCount; ++i) {
    repaint(kIdLblEState0 + static_cast<int>(i));
  }
  repaint(kIdCmdKeyLock);
  repaint(kIdLblStat0 + 6);
  // The panel behind the lamps shows the colour of the frame in front.
  const bool groundChanged = changed(kIdFraGround);
  const bool enrouteChanged = changed(kIdFraEnroute);
  const bool enroute = view.fraEnroute.visible;
  if (enroute != m_enrouteShown || (enroute ? enrouteChanged : groundChanged)) {
    m_enrouteShown = enroute;
    RECT panel{0, 0, kClientWidth, kPanelTop + kPanelHeight};
    RedrawWindow(m_window, &panel, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

void WinMainWindow::PaintFrames(HDC dc) {
  // The lamp panel's frame colour fills the panel behind its lamps.
  const MainView& view = m_monitor.View();
  const std::uint32_t colour = view.fraEnroute.visible ? view.fraEnrouteColor : view.fraGroundColor;
  RECT panel{6, kPanelTop + 6, kClientWidth - 6, kPanelTop + kPanelHeight};
  FillRect(dc, &panel, BrushFor(colour));
}

void WinMainWindow::DrawKeyLock(const DRAWITEMSTRUCT& item) {
  const MainView& view = m_monitor.View();
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  RECT area = item.rcItem;
  FillRect(item.hDC, &area, BrushFor(ColoursOf(kIdCmdKeyLock).background));
  DrawEdge(item.hDC, &area, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor((item.itemState & ODS_DISABLED) != 0 ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  const std::wstring text = Widen(view.cmdKeyLock.caption);
  DrawTextW(item.hDC, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace quilvane
