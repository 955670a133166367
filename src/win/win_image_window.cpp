/*
 * Shows one image file in a window of its own. ShowImage reads the file through GDI+ into a GDI
 * bitmap and passes the result and the image size to ImageWindowModel, which sets the canvas and
 * client sizes and decides whether the saved place is restored. The window, its canvas static and
 * its tool tip are created on the first show after each close. Later shows reuse them. The window
 * owns the shown bitmap and frees it when a new one replaces it or the window goes. On WM_CLOSE it
 * saves its place only when the model agrees.
 */
#include "win/win_image_window.h"

// clang-format off
#include <objidl.h>
#include <gdiplus.h>
#include <commctrl.h>
// clang-format on

#include <vector>

#include "win/win_form_controls.h"
#include "win/win_text.h"

namespace quilvane {

WinImageWindow::WinImageWindow(SettingsStore& placementStore)
    : WinForm(ImageWindowModel::kPlacementName), m_store(placementStore) {}

WinImageWindow::~WinImageWindow() {
  // The window is destroyed before the bitmap is deleted, so the canvas never holds a deleted
  // bitmap.
  Destroy();
  if (m_bitmap != nullptr) {
    DeleteObject(m_bitmap);
  }
}

void WinImageWindow::ShowImage(const std::filesystem::path& file, HWND owner) {
  // GDI+ must be running for the read (the summary renderer starts it as well).
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  HBITMAP bitmap = nullptr;
  int width = 0;
  int height = 0;
  // GDI+ is started and shut down around each read, so the read does not depend on who else
  // started it.
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
    {
      // The inner scope ends the Bitmap's life before GdiplusShutdown runs.
      Gdiplus::Bitmap image(file.wstring().c_str());
      if (image.GetLastStatus() == Gdiplus::Ok &&
          image.GetHBITMAP(Gdiplus::Color(255, 255, 255), &bitmap) == Gdiplus::Ok) {
        width = static_cast<int>(image.GetWidth());
        height = static_cast<int>(image.GetHeight());
      }
    }
    Gdiplus::GdiplusShutdown(token);
  }
  // The model gets the read result and size whether or not the read worked. Its return value says
  // whether the saved place is to be restored.
  const bool restore = m_model.ShowImage(file, bitmap != nullptr, width, height);
  const int margin = ImageWindowModel::kCanvasMargin;
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  if (!IsOpen()) {
    if (!CreateForm(ImageWindowModel::kCaption, style, 0, m_model.ClientWidth(), m_model.ClientHeight(), owner)) {
      // Nothing holds the new bitmap yet when the form cannot be created, so it is freed here. The
      // earlier m_bitmap is left as it was.
      if (bitmap != nullptr) {
        DeleteObject(bitmap);
      }
      return;
    }
    AddControl(L"STATIC", SS_BITMAP | SS_NOTIFY, kIdPicImage, margin, margin, m_model.CanvasWidth(),
               m_model.CanvasHeight());
    // A new window needs a new tool tip, because the old one was a child of the destroyed window.
    CreateToolTip();
  }
  HWND canvas = GetDlgItem(m_window, kIdPicImage);
  // A bitmap static does not show SS_WHITERECT's white; an unreadable image leaves a white
  // canvas. SS_NOTIFY lets the pointer reach the canvas, so that its tool tip shows.
  SetWindowLongPtrW(canvas, GWL_STYLE,
                    WS_CHILD | WS_VISIBLE | SS_NOTIFY | (bitmap != nullptr ? SS_BITMAP : SS_WHITERECT));
  // When the read failed, a null bitmap clears the canvas.
  SendMessageW(canvas, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  // The old bitmap is freed only after the canvas has been given the new one.
  if (m_bitmap != nullptr) {
    DeleteObject(m_bitmap);
  }
  m_bitmap = bitmap;
  // The canvas and frame are resized on every show, since each image may have a different size.
  SetWindowPos(canvas, nullptr, margin, margin, m_model.CanvasWidth(), m_model.CanvasHeight(), SWP_NOZORDER);
  SetCanvasToolTip(m_model.CanvasToolTip());
  RECT frame{0, 0, m_model.ClientWidth(), m_model.ClientHeight()};
  // Grows the client rectangle by the caption and borders of `style`, so the client area comes out
  // at the model's size.
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (restore) {
    RestoreWindowPlacement(Placement(), m_store, Screen());
  }
  ShowWindow(m_window, SW_SHOWNORMAL);
}

void WinImageWindow::CreateToolTip() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  // The tool-tip window class is registered before it is used.
  InitCommonControlsEx(&controls);
  m_toolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  // A fresh tool-tip control has no tools, so the next SetCanvasToolTip adds the canvas again.
  m_toolTipAdded = false;
}

TTTOOLINFOW WinImageWindow::CanvasTool(wchar_t* text) const {
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  // TTF_IDISHWND makes uId the canvas's handle. TTF_SUBCLASS lets the tool tip see the canvas's
  // mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = m_window;
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(m_window, kIdPicImage));
  tool.lpszText = text;
  return tool;
}

void WinImageWindow::SetCanvasToolTip(const std::string& text) {
  if (m_toolTip == nullptr) {
    return;
  }
  std::wstring wide = Widen(text);
  TTTOOLINFOW tool = CanvasTool(wide.data());
  // The canvas is registered on the first call; later calls only change its text.
  SendMessageW(m_toolTip, m_toolTipAdded ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  m_toolTipAdded = true;
}

std::string WinImageWindow::CanvasToolTip() const {
  if (m_toolTip == nullptr || !m_toolTipAdded) {
    return {};
  }
  // Reads at most 1024 wide characters, the terminator included; a longer tip comes back cut.
  std::vector<wchar_t> text(1024, L'\0');
  TTTOOLINFOW tool = CanvasTool(text.data());
  SendMessageW(m_toolTip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
  return Narrow(text.data());
}

LRESULT WinImageWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // The place is saved only when the model's Close returns true. The window is destroyed either
    // way.
    if (m_model.Close()) {
      SaveWindowPlacement(Placement(), m_store);
    }
    Destroy();
    return 0;
  }
  return WinForm::HandleMessage(message, wParam, lParam);
}

}  // namespace quilvane
