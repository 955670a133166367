#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "simlink/sim_readers.h"
#include "util/clock.h"
#include "util/format_locale.h"

namespace quilvane {

// The special-folder number of the current user's application-data folder.
inline constexpr int kCsidlAppData = 26;

// The path of a special folder from the operating system, "" when it cannot be had.
// On Windows this is the shell's folder of that number; elsewhere only the
// application-data folder is known: $XDG_CONFIG_HOME, else $HOME/.config.
std::string GetSpecialFolder(int folderId, int flags);

// Gives the current user's application-data folder as UTF-8 text, "" when unknown.
using AppDataFolderProvider = std::function<std::string()>;

// The application-data folder of the system we run on.
std::string SystemAppDataFolder();

// The simulator's and the loaded aircraft's configuration files: the realism and
// weather rules read from the simulator's file, and the reference speeds of the
// aircraft. The three rule checks run inside every sample read, so each touches
// the file at most once every 300 seconds (by the seconds-since-midnight counter,
// and again after midnight) and otherwise gives its last result.
//
// Error numbers in SimConfigError(): 53 "File not found", 76 "Path not found",
// 75 "Path/File access error" (a folder, a pipe or a device, or no permission)
// when the file cannot be opened; 62 "Input past end of file" for an empty file and
// 57 "Device I/O error" for another failed read of its first line. Only regular
// files are read, the first line's first 4 KiB at most and the settings from files
// of at most 16 MiB, so nothing in the file's place can hold the cycle up.
class SimConfigFiles {
 public:
  // Reads simulator texts through `reader`, times the checks by `clock` (both
  // outlive this), parses numbers under `locale`, and asks `appDataFolder` for
  // the folder of the FS2004 file.
  SimConfigFiles(SimReader& reader, const Clock& clock, FormatLocale locale,
                 AppDataFolderProvider appDataFolder = SystemAppDataFolder);

  // The simulator's name as learnt at connect time ("FS2004", "FS2002", ...).
  void SetSimVersionName(std::string name) { m_simVersionName = std::move(name); }

  // Makes `hooks` run this object's three checks in every sample read.
  void BindChecks(SampleHooks& hooks);

  // The simulator's configuration file; kept for the rest of the run once found.
  std::filesystem::path SimConfigFilePath();

  // Whether that file opens and its first line can be read; sets SimConfigError().
  bool CheckSimConfigReadable();

  // Why the last readability check failed; "" after one that passed.
  const std::string& SimConfigError() const { return m_simConfigError; }

  // Crash detection on, stress damage on, unlimited fuel off.
  bool CheckRealism();

  // Real-world weather and winds aloft loaded; on FS2004 also turbulence not disabled.
  bool CheckWeather();

  // The simulator's crash tolerance setting as a number; 0 when missing.
  double ReadCrashTolerance();

  // Forgets the aircraft's file found so far: after a new connect the simulator may
  // have been restarted from another folder, with a counter that starts over.
  void ForgetAircraftFile() { m_aircraftCfgPath.clear(); }

  // The loaded aircraft's configuration file, rebuilt when the aircraft changes.
  std::filesystem::path AircraftConfigFilePath();

  // The aircraft's maximum indicated speed in knots; 0 when missing.
  double ReadMaxIndicatedSpeed();

  // The aircraft's cruise speed in knots; 0 when missing.
  double ReadCruiseSpeed();

 private:
  // When a check last touched the file and what it found.
  struct CheckState {
    bool hasRun = false;
    std::int32_t lastRun = 0;  // seconds since midnight, rounded
    bool result = false;
  };

  bool Due(const CheckState& state, double counter) const;
  static void Store(CheckState& state, double counter, bool result);
  std::string ReadSimConfigValue(const char* section, const char* key, const char* defaultValue);
  double ReadAircraftValue(const char* key);

  SimReader& m_reader;
  const Clock& m_clock;
  FormatLocale m_locale;
  AppDataFolderProvider m_appDataFolder;
  std::string m_simVersionName;
  std::filesystem::path m_simConfigPath;
  std::string m_simConfigError;
  CheckState m_readable;
  CheckState m_realism;
  CheckState m_weather;
  std::filesystem::path m_aircraftCfgPath;
  std::int32_t m_aircraftCfgCounter = 0;
};

}  // namespace quilvane
