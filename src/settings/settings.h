#pragma once

#include <cstdint>
#include <string>

namespace quilvane {

// The user's options, loaded once at start-up and written back as a whole. The
// record starts all zero; LoadSettings fills it from the store (defaults where a
// value is absent).
struct Settings {
  std::int16_t RefreshTime = 0;    // sampling period of the monitor cycle, ms
  std::int16_t KeepOnTop = 0;      // 1 = keep the main window above all others
  std::int16_t ReduceNoFocus = 0;  // 1 = shrink the main window while the pointer is outside
  std::int16_t TrackingOn = 0;     // 1 = send live position reports
  std::string ServerURL;           // the tracking server's login page
  std::string Username;            // tracking login
  std::string Password;            // tracking password; kept in the secret store, never in the settings store
  std::int16_t PositionTime = 0;   // minimum seconds between two position reports
  std::string SavePath;            // loaded and saved with the others; nothing else uses it
  std::int16_t JpegQuality = 0;    // summary image compression, 2 = best, 255 = worst
  bool WarnFsuipc = false;         // warn about an outdated simulator interface
  bool WarnFs9Cfg = false;         // warn that the simulator's configuration file cannot be read
  bool WarnWeather = false;        // warn about the weather settings
  bool WarnRealism = false;        // warn about the realism settings
};

}  // namespace quilvane
