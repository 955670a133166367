/*
 * Base behaviour for the program's forms: a window class named after each form, one Tahoma font
 * for its controls, and a static window procedure that hands messages to the WinForm passed at
 * creation. A subclass calls CreateForm, adds children with AddControl and overrides
 * HandleMessage. m_window is set during WM_NCCREATE and cleared at WM_NCDESTROY, so IsOpen follows
 * the window's real lifetime. Controls are reached by their dialog ID through GetDlgItem.
 */
#include "win/win_form.h"

#include <vector>

#include "win/win_text.h"

namespace quilvane {

// m_className is built from m_name, which works only because m_name is declared before it.
WinForm::WinForm(std::string name) : m_name(std::move(name)), m_className(L"Quilvane_" + Widen(m_name)) {}

WinForm::~WinForm() {
  // The window and its controls are destroyed before the font they use is deleted. Messages sent
  // during this call reach WinForm::HandleMessage, not a subclass's, since the subclass part is
  // already gone.
  Destroy();
  if (m_font != nullptr) {
    DeleteObject(m_font);
  }
}

bool WinForm::CreateForm(const std::string& caption, DWORD style, DWORD exStyle, int clientWidth, int clientHeight,
                         HWND owner) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  // A system colour index plus one, the form WNDCLASSEXW takes for a colour brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = m_className.c_str();
  RegisterClassExW(&windowClass);  // a second registration fails harmlessly
  // The font is created once per form and kept when the window is created again.
  if (m_font == nullptr) {
    m_font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
  }
  RECT frame{0, 0, clientWidth, clientHeight};
  // Grows the rectangle by the frame and caption of this style (FALSE: no menu), so the client
  // area comes out exactly clientWidth by clientHeight.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  // Passing `this` as the creation parameter lets WindowProc bind the form at WM_NCCREATE, before
  // CreateWindowExW returns.
  m_window = CreateWindowExW(exStyle, m_className.c_str(), Widen(caption).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                             frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                             GetModuleHandleW(nullptr), this);
  return m_window != nullptr;
}

HWND WinForm::AddControl(const wchar_t* windowClass, DWORD style, int id, int x, int y, int width, int height,
                         const std::string& text) {
  HWND control =
      CreateWindowExW(0, windowClass, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width, height, m_window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  // FALSE: the control is not redrawn at once; it paints with the font when it first shows.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
  return control;
}

void WinForm::SetControlText(int id, const std::string& text) {
  // Reads the current text first so that an unchanged text is never written again.
  if (ControlText(id) != text) {
    SetWindowTextW(GetDlgItem(m_window, id), Widen(text).c_str());
  }
}

std::string WinForm::ControlText(int id) const {
  HWND control = GetDlgItem(m_window, id);
  const int length = GetWindowTextLengthW(control);
  // One extra character for the terminator that GetWindowTextW always writes.
  std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(control, buffer.data(), length + 1);
  return Narrow(buffer.data());
}

void WinForm::SetChecked(int id, bool checked) {
  CheckDlgButton(m_window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool WinForm::Checked(int id) const {
  return IsDlgButtonChecked(m_window, id) == BST_CHECKED;
}

LRESULT WinForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(m_window, message, wParam, lParam);
}

void WinForm::Destroy() {
  if (m_window != nullptr) {
    DestroyWindow(m_window);
  }
}

LRESULT CALLBACK WinForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE is the first message that carries the form pointer; messages before it find no
  // form and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<WinForm*>(create->lpCreateParams)->m_window = window;
  }
  auto* form = reinterpret_cast<WinForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // WM_NCDESTROY is the window's last message. Clearing the user data and m_window stops later
  // messages reaching the form and makes a second Destroy do nothing.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    form->m_window = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return form->HandleMessage(message, wParam, lParam);
}

}  // namespace quilvane
