#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quilvane {

// Lamp and frame colours as Windows colour values (0x00BBGGRR).
inline constexpr std::uint32_t kColorRed = 255;
inline constexpr std::uint32_t kColorGreen = 65280;
inline constexpr std::uint32_t kColorYellow = 65535;
// The colour of a lamp that has not been judged yet: neither red nor green.
inline constexpr std::uint32_t kColorUnknown = 0xC0C0C0;
// The key-lock button while the lock is on.
inline constexpr std::uint32_t kColorKeyLocked = 8454143;
// Row 6 of the status panel while errors were counted (red 192).
inline constexpr std::uint32_t kColorDarkRed = 192;

// What the window shows of one control.
struct ControlView {
  std::string caption;
  std::string toolTip;
  bool visible = true;
  bool enabled = true;
};

// One rule lamp.
struct LampView {
  std::string caption;
  std::string toolTip;
  std::uint32_t color = kColorUnknown;
  bool exists = true;  // en-route index 7 has no lamp
};

// Number of on-ground and en-route lamps (en-route index 7 is a gap).
inline constexpr std::size_t kGroundLampCount = 8;
inline constexpr std::size_t kEnrouteLampCount = 9;
inline constexpr std::size_t kStatusRowCount = 7;

// The captions of the leg button that take and hand on the baton (an unattended run
// presses the button by them).
inline constexpr const char* kBeginCaption = "I have the baton, BEGIN";
inline constexpr const char* kEndCaption = "Baton is free, END";

// The lamps as both front ends lay them out, left to right and top to bottom, four to a row.
inline constexpr std::array<int, kGroundLampCount> kGroundLampOrder = {7, 6, 5, 4, 3, 2, 1, 0};
inline constexpr std::array<int, 8> kEnrouteLampOrder = {6, 5, 4, 3, 2, 1, 0, 8};
inline constexpr int kLampsPerRow = 4;

// The status rows as both front ends lay them out, top to bottom: the baton comes
// before the watchdog.
inline constexpr std::array<int, kStatusRowCount> kStatusRowOrder = {0, 1, 2, 3, 5, 4, 6};

// The main window as the monitor and the connection control see it: every
// caption, visibility, enabled state and colour they change. The Qt window paints
// this model after every cycle and click; tests read it directly.
struct MainView {
  MainView();

  ControlView fraGround;
  ControlView fraEnroute;
  ControlView fraLocation;
  std::uint32_t fraGroundColor = kColorUnknown;
  std::uint32_t fraEnrouteColor = kColorUnknown;

  ControlView cmdStart;
  ControlView cmdAbort;
  ControlView cmdConnect;
  std::array<ControlView, 2> cmdSet;  // 0 "sync time", 1 "+ date"
  ControlView cmdStat;
  ControlView cmdKeyLock;
  bool cmdKeyLockHighlighted = false;  // drawn in kColorKeyLocked while the lock is on
  ControlView cmdSettings;
  ControlView lblNotConnect;
  bool cmdConnectHasFocus = false;

  std::array<LampView, kGroundLampCount> lblGState;
  std::array<LampView, kEnrouteLampCount> lblEState;

  std::array<std::string, kStatusRowCount> Label1;   // row titles
  std::array<std::string, kStatusRowCount> lblStat;  // row values
  bool lblStat6DarkRed = false;                      // row 6 in dark red, else the normal text colour

  std::string caption;        // the window's title
  bool timerEnabled = false;  // Timer1 runs
  int timerInterval = 1000;   // Timer1's interval in milliseconds
};

// Where pilots get the interface module; named by the no-connection message and the
// outdated-interface warning.
inline constexpr const char* kInterfaceDownloadPage = "http://www.schiratti.com/dowson.html";

// The no-connection message shown while no simulator is linked.
std::string NoConnectionMessage();

}  // namespace quilvane
