/*
 * Runs the main window. Create registers the class and creates the window with this object as its
 * creation parameter. WindowProc binds the window to the object through GWLP_USERDATA and hands
 * each message to HandleMessage. HandleMessage forwards clicks, timer ticks, pointer moves,
 * resizes, activation and close requests to the presenter, and does the painting and control
 * colouring itself. Later queues a step and posts a private message that runs it from the message
 * loop. WM_DESTROY drops the handle and the queue and posts the quit message that ends the loop.
 */
#include "win/win_main_window.h"

#include <windowsx.h>

#include "win/win_text.h"
#include "win/win_user_interface.h"

namespace quilvane {
namespace {

constexpr wchar_t kWindowClass[] = L"QuilvaneMain";
// Lies in the WM_APP range, which Windows leaves to the application.
constexpr UINT kLaterMessage = WM_APP + 10;  // a step the presenter asked to run later

WindowRect RectOf(const RECT& rect) {
  // Turns edges into position and size. For example, {10, 20, 110, 70} becomes x 10, y 20, width
  // 100, height 50.
  return WindowRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC /*dc*/, LPRECT /*rect*/, LPARAM data) {
  auto* screens = reinterpret_cast<std::vector<ScreenRect>*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // A monitor whose information cannot be read is left out. Returning TRUE keeps the enumeration
  // going.
  if (GetMonitorInfoW(monitor, &info)) {
    const ScreenRect area{info.rcWork.left, info.rcWork.top, info.rcWork.right - info.rcWork.left,
                          info.rcWork.bottom - info.rcWork.top};
    // The primary monitor first.
    if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
      screens->insert(screens->begin(), area);
    } else {
      screens->push_back(area);
    }
  }
  return TRUE;
}

}  // namespace

WinMainWindow::WinMainWindow(Session& session) : m_session(session), m_presenter(session, *this) {}

WinMainWindow::~WinMainWindow() {
  if (m_toolTip != nullptr) {
    DestroyWindow(m_toolTip);
  }
  if (m_window != nullptr) {
    KillTimer(m_window, kTimer1Id);
    // Clearing the pointer first makes WindowProc send the messages of the destruction to
    // DefWindowProcW, not to this half-destroyed object.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
  }
  // The brushes and font are deleted only after the window and its controls that use them are
  // gone.
  for (auto& [colour, brush] : m_brushes) {
    DeleteObject(brush);
  }
  if (m_font != nullptr) {
    DeleteObject(m_font);
  }
}

bool WinMainWindow::Create() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);

  const WindowStyle style(kMainWindowStyle);
  // Passing `this` as the creation parameter lets WindowProc bind the object on WM_NCCREATE.
  m_window = CreateWindowExW(style.ExStyle(), kWindowClass, L"Quilvane", style.Style(), CW_USEDEFAULT, CW_USEDEFAULT,
                             kMainDesignWidth, kMainDesignHeight, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (m_window == nullptr) {
    return false;
  }
  // The controls exist before the presenter's start-up steps run.
  CreateControls();
  // Form_Load: the start-up steps (placement, settings, data, the first look).
  m_presenter.Form_Load();
  return true;
}

void WinMainWindow::Show(int showCommand) {
  ShowWindow(m_window, showCommand);
  // UpdateWindow paints at once, so the first WM_PAINT and its callback can come before the
  // message loop starts.
  UpdateWindow(m_window);
}

void WinMainWindow::Later(std::function<void()> step) {
  // After WM_DESTROY no step is queued, since no message could run it.
  if (m_window == nullptr) {
    return;
  }
  m_later.push_back(std::move(step));
  // One posted message per step. The steps run first in, first out.
  PostMessageW(m_window, kLaterMessage, 0, 0);
}

WindowFacts WinMainWindow::Facts() const {
  WindowFacts facts;
  RECT frame{};
  GetWindowRect(m_window, &frame);
  facts.frame = RectOf(frame);
  RECT client{};
  GetClientRect(m_window, &client);
  // The client rectangle is passed as its two corner points and turned into screen coordinates,
  // like the frame.
  MapWindowPoints(m_window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  facts.client = RectOf(client);
  facts.state = IsIconic(m_window)   ? WindowShowState::kMinimised
                : IsZoomed(m_window) ? WindowShowState::kMaximised
                                     : WindowShowState::kNormal;
  POINT pointer{};
  if (GetCursorPos(&pointer)) {
    facts.pointerX = pointer.x;
    facts.pointerY = pointer.y;
  } else {
    // No pointer to be had: taken to be inside, so the window keeps its look.
    facts.pointerX = frame.left;
    facts.pointerY = frame.top;
  }
  EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&facts.screens));
  return facts;
}

void WinMainWindow::PlaceClientArea(const WindowRect& client) {
  // Screen coordinates on both sides: the frame is the client area grown by the
  // window's present style, so a saved place comes back exactly.
  RECT frame{client.x, client.y, client.x + client.width, client.y + client.height};
  // Uses the window's current style and extended style. For example, a client area at (100, 100)
  // sized 400 x 300 grows by the caption and borders into the frame that is set.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(m_window, GWL_EXSTYLE)));
  SetWindowPos(m_window, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void WinMainWindow::SetNormalState() {
  // Only a minimised or maximised window is restored; a normal one is left alone.
  if (IsIconic(m_window) || IsZoomed(m_window)) {
    ShowWindow(m_window, SW_RESTORE);
  }
}

void WinMainWindow::EndProgram() {
  if (m_window == nullptr) {
    return;
  }
  // The timer is stopped so that no tick reaches the presenter while the program ends.
  KillTimer(m_window, kTimer1Id);
  m_timerRunning = false;
  // Windows it owns (a warning the pilot closed it under) go with it; the message loop ends.
  DestroyWindow(m_window);
}

LRESULT CALLBACK WinMainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // WM_NCCREATE carries the `this` given to CreateWindowExW. Messages that come before it find
    // no object and go to DefWindowProcW.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<WinMainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (self->m_window == nullptr) {
    // The handle is taken from the first bound message, because CreateWindowExW has not returned
    // yet while creation messages arrive.
    self->m_window = window;
  }
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT WinMainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Only button clicks go to the presenter, by control ID. Other notifications fall through to
      // DefWindowProcW.
      if (HIWORD(wParam) == BN_CLICKED) {
        m_presenter.Click(LOWORD(wParam));
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == kTimer1Id) {
        m_presenter.Timer1_Timer();
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: return ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM: DrawColourButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(m_window, &paint);
      PaintFrames(dc);
      EndPaint(m_window, &paint);
      // The first-paint callback runs once, after EndPaint.
      if (!m_firstPaintDone) {
        m_firstPaintDone = true;
        if (m_onFirstPaint) {
          m_onFirstPaint();
        }
      }
      return 0;
    }
    case WM_SETCURSOR:
      // Sent for every move of the pointer over the window or a control: the moment to expand.
      m_presenter.PointerMoved();
      // The busy pointer stays while the work goes on, wherever the pointer moves.
      if (GetPropW(m_window, kBusyProperty) != nullptr) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
        // Returning TRUE keeps DefWindowProcW from putting the class cursor back.
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE: m_presenter.PointerMoved(); break;
    case WM_LBUTTONDOWN:
      if (m_shown.style.AutoDrag()) {
        // Releasing capture and faking a caption press lets the pilot drag the window by its
        // client area.
        ReleaseCapture();
        SendMessageW(m_window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return 0;
      }
      break;
    case WM_RBUTTONUP:
      if (m_shown.style.AutoSysMenu()) {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(m_window, &at);
        const int command = TrackPopupMenu(GetSystemMenu(m_window, FALSE), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y,
                                           0, m_window, nullptr);
        // TPM_RETURNCMD returns the chosen command, 0 when the menu was dismissed. Posting it as
        // WM_SYSCOMMAND carries it out as if the menu had been opened from the caption.
        if (command != 0) {
          PostMessageW(m_window, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
        }
        return 0;
      }
      break;
    case WM_SIZE:
      // Resizes into minimised or maximised states are not passed on. LOWORD is the new client
      // width.
      if (wParam == SIZE_RESTORED) {
        m_presenter.ClientResized(LOWORD(lParam));
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        m_presenter.Form_Activate();
      }
      break;
    case kLaterMessage:
      if (!m_later.empty()) {
        // The step is taken off the queue before it runs, so a step that calls Later keeps the
        // queue in order. A message left after WM_DESTROY cleared the queue does nothing.
        std::function<void()> step = std::move(m_later.front());
        m_later.pop_front();
        step();
      }
      return 0;
    // DefWindowProcW is not called, so the window stays until the presenter ends the program.
    case WM_CLOSE: m_presenter.CloseRequested(true); return 0;
    // Never refuses the end of the Windows session.
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
      // Windows ends the session: the close steps run now, whatever the key lock says.
      if (wParam != FALSE) {
        m_presenter.SessionEnding();
      }
      return 0;
    case WM_DESTROY:
      // Dropping the handle makes Later and EndProgram do nothing from here on. PostQuitMessage
      // ends the GetMessageW loop.
      m_window = nullptr;
      m_later.clear();
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(m_window, message, wParam, lParam);
}

}  // namespace quilvane
