#pragma once

// Reading another program's window from outside as a pilot's eye would: the tool-tips
// its tool-tip control holds, the colours on the screen, and whether a text fits a
// control in the program's font. Header-only, beside win_process.h.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <map>
#include <string>
#include <vector>

namespace quilvane::winprocess {

// The tool-tip texts the process's tool-tip controls hold for a window's controls, by
// control ID. The controls' messages carry pointers, so the structure and the text
// buffer live in the other process's memory.
inline std::map<int, std::wstring> ToolTipsOf(HWND window) {
  std::map<int, std::wstring> tips;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  struct Search {
    DWORD process;
    std::vector<HWND> found;
  } search{process, {}};
  EnumWindows(
      [](HWND candidate, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(candidate, &owner);
        wchar_t name[64] = {};
        GetClassNameW(candidate, name, 64);
        if (owner == s->process && std::wstring(name) == TOOLTIPS_CLASSW) {
          s->found.push_back(candidate);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  HANDLE other = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
  if (other == nullptr) {
    return tips;
  }
  constexpr std::size_t kTextChars = 1024;
  auto* remote = static_cast<char*>(
      VirtualAllocEx(other, nullptr, sizeof(TTTOOLINFOW) + kTextChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  for (HWND toolTip : search.found) {
    const auto count = static_cast<int>(SendMessageW(toolTip, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; remote != nullptr && i < count; ++i) {
      TTTOOLINFOW info{};
      info.cbSize = TTTOOLINFOW_V2_SIZE;
      info.lpszText = reinterpret_cast<wchar_t*>(remote + sizeof(TTTOOLINFOW));
      wchar_t text[kTextChars] = {};
      SIZE_T moved = 0;
      WriteProcessMemory(other, remote, &info, sizeof info, &moved);
      WriteProcessMemory(other, remote + sizeof(TTTOOLINFOW), text, sizeof text, &moved);
      if (SendMessageW(toolTip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote)) == 0) {
        continue;
      }
      ReadProcessMemory(other, remote, &info, sizeof info, &moved);
      ReadProcessMemory(other, remote + sizeof(TTTOOLINFOW), text, sizeof text, &moved);
      text[kTextChars - 1] = L'\0';
      const HWND control = (info.uFlags & TTF_IDISHWND) != 0 ? reinterpret_cast<HWND>(info.uId) : nullptr;
      if (control != nullptr && GetParent(control) == window) {
        tips[GetDlgCtrlID(control)] = text;
      }
    }
  }
  if (remote != nullptr) {
    VirtualFreeEx(other, remote, 0, MEM_RELEASE);
  }
  CloseHandle(other);
  return tips;
}

// The colour on the screen at a point of a window's client area.
inline COLORREF ScreenColourAt(HWND window, int x, int y) {
  POINT at{x, y};
  ClientToScreen(window, &at);
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return colour;
}

// How many pixels of a control's rectangle on the screen are of a colour `near`
// accepts (the text drawn in a colour of its own, say).
template <typename Near>
int CountScreenPixels(HWND control, Near near) {
  RECT rect{};
  GetWindowRect(control, &rect);
  HDC screen = GetDC(nullptr);
  int found = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      found += near(GetPixel(screen, x, y)) ? 1 : 0;
    }
  }
  ReleaseDC(nullptr, screen);
  return found;
}

// The size a text takes in a font of that face and pixel height, one line per CR LF.
inline SIZE TextExtent(const std::wstring& text, const wchar_t* face, int pixels) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
  HGDIOBJ old = SelectObject(dc, font);
  RECT area{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), -1, &area, DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return SIZE{area.right - area.left, area.bottom - area.top};
}

}  // namespace quilvane::winprocess
