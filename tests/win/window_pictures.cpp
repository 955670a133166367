// quilvane-window-pictures: pictures of the Windows main window for the documentation,
// in the states the Qt window is pictured in (tests/app/main_window_look_test.cpp):
// en route with a red lamp, reduced, and after a reconnect. Run by hand under Wine
// beside the Win32 quilvane-sim (not a test):
//
//   quilvane-window-pictures OUTPUT_FOLDER WORK "PROGRAM COMMAND LINE" SIM_EXE AIRPORTS
//
// Writes windows-en-route.bmp, windows-reduced.bmp and windows-reconnected.bmp.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win_process.h"
#include "window_driving.h"

namespace {

using namespace quilvane::winprocess;

// The window as it stands on the screen, frame and all, as a 24-bit BMP file.
bool SavePicture(HWND window, const std::wstring& file) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  const int stride = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * height);
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
            DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof header + sizeof info;
  header.bfSize = header.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(std::filesystem::path(file), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(out);
}

// Waits up to `seconds` for `ready`.
template <typename Ready>
bool WaitUntil(int seconds, Ready ready) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (ready()) {
      return true;
    }
    Sleep(100);
  }
  return ready();
}

bool LampRed(HWND lamp) {
  RECT rect{};
  GetWindowRect(lamp, &rect);
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, rect.left + 3, (rect.top + rect.bottom) / 2);
  ReleaseDC(nullptr, screen);
  return GetRValue(colour) > 200 && GetGValue(colour) < 80;
}

void PointerAt(HWND window, bool inside) {
  RECT rect{};
  GetWindowRect(window, &rect);
  if (inside) {
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  } else {
    SetCursorPos(rect.right + 150, rect.bottom + 150);
  }
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 6) {
    return 2;
  }
  const std::wstring out = std::wstring(argv[1]) + L"\\";
  const std::wstring work = argv[2];
  // The same leg as the Qt pictures: a piston single leaves the gate by itself, is
  // slewed en route (a red lamp, one error), and its link falls silent for a while.
  const std::wstring scenario = work + L"\\pictures.scn";
  std::ofstream(std::filesystem::path(scenario))
      << "sim fs2004\naircraft piston 1 Cessna Skyhawk 172SP\nweight 2400 lb\nfuel 300 lb\nburn 60 lb/h\n"
      << "maxspeed 160 kt\nfrom KNZY 26 ft to KSAN 17 ft\ntaxi 15 kt 3 s\nrotate 60 kt\nclimb 700 fpm 90 kt\n"
      << "cruise 3000 ft 110 kt\ndescent 500 fpm 90 kt\napproach 70 kt\nstart after 15 s\n"
      << "at 00:45 slew on\nat 01:20 silent 45 s\n";
  WritePrivateProfileStringW(L"Settings", L"ReduceNoFocus", L"1", (work + L"\\app\\Quilvane.ini").c_str());
  const std::wstring simLine = L"\"" + std::wstring(argv[4]) + L"\" --scenario \"" + scenario + L"\" --airports \"" +
                               argv[5] + L"\" --user-appdata";
  PROCESS_INFORMATION sim{};
  PROCESS_INFORMATION program{};
  if (!Start(simLine, nullptr, sim) || WaitForSimulatorWindow(sim, 15) == nullptr ||
      !Start(argv[3], nullptr, program)) {
    std::fputs("could not start the simulator and the program\n", stderr);
    return 1;
  }
  HWND main = WaitForWindow(program.dwProcessId, L"QuilvaneMain");
  if (main == nullptr) {
    return 1;
  }
  PointerAt(main, true);
  HWND start = Control(main, "cmdStart");
  WaitUntil(15, [&] { return IsWindowEnabled(start) && IsWindowVisible(start); });
  PostMessageW(start, BM_CLICK, 0, 0);
  // En route, the slew lamp red.
  HWND slew = Control(main, "lblEState_3");
  WaitUntil(120, [&] { return IsWindowVisible(slew) && LampRed(slew); });
  Sleep(1500);
  PointerAt(main, true);
  Sleep(1500);
  SavePicture(main, out + L"windows-en-route.bmp");
  // The pointer leaves: the window reduces at the next cycle.
  RECT expanded{};
  GetWindowRect(main, &expanded);
  PointerAt(main, false);
  WaitUntil(10, [&] {
    RECT now{};
    GetWindowRect(main, &now);
    return now.bottom - now.top < expanded.bottom - expanded.top;
  });
  Sleep(1000);
  SavePicture(main, out + L"windows-reduced.bmp");
  // The link falls silent and comes back; the pilot clicks "Connect".
  PointerAt(main, true);
  HWND connect = Control(main, "cmdConnect");
  WaitUntil(120, [&] {
    if (HWND box = FindProcessWindow(program.dwProcessId, L"#32770")) {
      AnswerBox(box);
    }
    return IsWindowVisible(connect) != FALSE;
  });
  for (int tries = 0; tries < 20 && IsWindowVisible(connect); ++tries) {
    Sleep(5000);
    PostMessageW(connect, BM_CLICK, 0, 0);
    Sleep(3000);
    if (HWND box = FindProcessWindow(program.dwProcessId, L"#32770")) {
      AnswerBox(box);
    }
  }
  Sleep(3000);
  PointerAt(main, true);
  Sleep(1500);
  SavePicture(main, out + L"windows-reconnected.bmp");
  TerminateProcess(program.hProcess, 0);
  CloseSimulator(sim, FindSimulatorWindow());
  return 0;
}
