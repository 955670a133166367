/*
 * Carries out the program's modal interactions on Windows: message and yes/no boxes, a home-made
 * text input box with its own message loop, a beep, the busy pointer, draining pending messages
 * and opening a file with its viewer. Boxes stand over the thread's active window, falling back to
 * the owner set on the object. The input box keeps its state on the caller's stack and the window
 * procedure reaches it through GWLP_USERDATA, so the window is destroyed before InputBox returns.
 * Each loop that meets WM_QUIT posts it again so that the main loop ends too.
 */
#include "win/win_user_interface.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "win/win_text.h"

namespace quilvane {
namespace {

// MessageIcon::None, and any value the switch does not list, adds no icon bits.
UINT IconFlags(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return MB_ICONINFORMATION;
    case MessageIcon::Exclamation: return MB_ICONEXCLAMATION;
    case MessageIcon::Critical: return MB_ICONHAND;
    case MessageIcon::Question: return MB_ICONQUESTION;
    case MessageIcon::None: break;
  }
  return 0;
}

// What the input box window keeps while it is open.
struct InputBoxState {
  // The text box read when OK ends the box.
  HWND edit = nullptr;
  // Ends InputBox's message loop; set by OK, Cancel or the close box.
  bool done = false;
  // True only when OK ended the box; Cancel and close leave it false, and InputBox then returns
  // empty text.
  bool accepted = false;
  std::wstring answer;
};

// Until InputBox stores the state pointer this is null, and every message goes to the default
// handling.
LRESULT CALLBACK InputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<InputBoxState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      if (state != nullptr && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        state->accepted = LOWORD(wParam) == IDOK;
        if (state->accepted) {
          const int length = GetWindowTextLengthW(state->edit);
          // One extra character for the terminating null that GetWindowTextW writes; the resize
          // cuts it off again.
          std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
          GetWindowTextW(state->edit, text.data(), length + 1);
          text.resize(static_cast<std::size_t>(length));
          state->answer = text;
        }
        state->done = true;
        return 0;
      }
      break;
    case WM_CLOSE:
      if (state != nullptr) {
        state->done = true;
      }
      // WM_CLOSE is kept from DefWindowProcW so the window is not destroyed here; InputBox
      // destroys it once its loop ends.
      return 0;
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND AddControl(HWND parent, const wchar_t* windowClass, const std::wstring& text, DWORD style, int x, int y, int width,
                int height, int id, HFONT font) {
  // Only edit controls get the sunken client edge; a child window takes its control id in the menu
  // parameter.
  HWND control = CreateWindowExW(windowClass == std::wstring(L"EDIT") ? WS_EX_CLIENTEDGE : 0, windowClass, text.c_str(),
                                 WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  return control;
}

// Called for each top-level window of the thread; returning TRUE keeps the enumeration going. Only
// the presence of the property counts, so its value is just a non-null marker.
BOOL CALLBACK MarkBusy(HWND window, LPARAM busy) {
  if (busy != 0) {
    SetPropW(window, kBusyProperty, reinterpret_cast<HANDLE>(1));
  } else {
    RemovePropW(window, kBusyProperty);
  }
  return TRUE;
}

}  // namespace

void* WinUserInterface::Owner() const {
  // The window the pilot works in (the settings window, say), so that the box comes up
  // in front of it; the main window when none of ours is active.
  HWND active = GetActiveWindow();
  return active != nullptr ? active : m_owner;
}

void WinUserInterface::ShowMessage(const std::string& text, const std::string& title, MessageIcon icon) {
  MessageBoxW(static_cast<HWND>(Owner()), Widen(text).c_str(), Widen(title).c_str(), MB_OK | IconFlags(icon));
}

bool WinUserInterface::AskYesNo(const std::string& text, const std::string& title, MessageIcon icon,
                                DefaultButton defaultButton) {
  // DefaultButton::No makes the second button (No) the default; any other value makes it Yes.
  const UINT flags = MB_YESNO | IconFlags(icon) | (defaultButton == DefaultButton::No ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
  return MessageBoxW(static_cast<HWND>(Owner()), Widen(text).c_str(), Widen(title).c_str(), flags) == IDYES;
}

std::string WinUserInterface::InputBox(const std::string& prompt, const std::string& title,
                                       const std::string& defaultAnswer) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = InputBoxProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"QuilvaneInputBox";
  // The result is not checked: when an earlier box has already registered the class, the create
  // call below still finds it.
  RegisterClassW(&windowClass);

  HWND owner = static_cast<HWND>(Owner());
  const int width = 380;
  const int height = 150;
  // Centred on the primary screen: on a screen 1920 wide, x = (1920 - 380) / 2 = 770.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, L"QuilvaneInputBox", Widen(title).c_str(),
                                WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, width, height, owner, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) {
    return {};
  }
  // Lives in this stack frame; the window's pointer to it stays valid because DestroyWindow runs
  // before the return.
  InputBoxState state;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  AddControl(window, L"STATIC", Widen(prompt), 0, 10, 10, 260, 60, kInputBoxPromptId, font);
  AddControl(window, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 285, 10, 75, 24, IDOK, font);
  AddControl(window, L"BUTTON", L"Cancel", WS_TABSTOP, 285, 40, 75, 24, IDCANCEL, font);
  state.edit = AddControl(window, L"EDIT", Widen(defaultAnswer), WS_TABSTOP | ES_AUTOHSCROLL, 10, 80, 350, 22,
                          kInputBoxEditId, font);

  // Disabling the owner keeps input away from it while the box shows; it is enabled again after
  // the loop.
  if (owner != nullptr) {
    EnableWindow(owner, FALSE);
  }
  ShowWindow(window, SW_SHOW);
  SetFocus(state.edit);
  // Selects the whole default answer, so typing replaces it.
  SendMessageW(state.edit, EM_SETSEL, 0, -1);
  MSG message;
  while (!state.done) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The program is ending: the main loop must see the quit as well.
      if (got == 0) {
        PostQuitMessage(static_cast<int>(message.wParam));
      }
      break;
    }
    // Enter and Esc pressed in the box or in any of its controls become OK and Cancel straight
    // away, before IsDialogMessageW sees them.
    if (message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE) &&
        (message.hwnd == window || IsChild(window, message.hwnd))) {
      SendMessageW(window, WM_COMMAND, message.wParam == VK_RETURN ? IDOK : IDCANCEL, 0);
      continue;
    }
    // IsDialogMessageW handles Tab between the controls; anything it does not take is dispatched
    // as usual.
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (owner != nullptr) {
    EnableWindow(owner, TRUE);
    // The owner is reactivated before the box is destroyed, so it becomes the active window when
    // the box goes.
    SetActiveWindow(owner);
  }
  DestroyWindow(window);
  // Cancel, close or a quit give an empty string, the same as OK with an empty box.
  return state.accepted ? Narrow(state.answer) : std::string();
}

void WinUserInterface::Beep() {
  MessageBeep(MB_OK);
}

void WinUserInterface::SetBusyCursor(bool busy) {
  m_busy = busy;
  // The program's windows keep showing the busy pointer (WM_SETCURSOR) until the work ends.
  EnumThreadWindows(GetCurrentThreadId(), MarkBusy, busy ? 1 : 0);
  SetCursor(LoadCursorW(nullptr, busy ? MAKEINTRESOURCEW(32514) : MAKEINTRESOURCEW(32512)));
}

void WinUserInterface::ProcessPendingEvents() {
  MSG message;
  // Handles every message queued so far, so windows stay responsive during long work on this
  // thread.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // leave it for the main loop
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void WinUserInterface::OpenWithViewer(const std::filesystem::path& file) {
  const std::wstring name = file.wstring();
  // The path goes to the shell's "open" verb for the file's associated program; the result is not
  // checked.
  ShellExecuteW(static_cast<HWND>(m_owner), L"open", name.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace quilvane
