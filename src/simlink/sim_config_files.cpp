#include "simlink/sim_config_files.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "util/ini_file.h"
#include "util/parse_number.h"
#include "util/paths.h"
#include "util/regular_file.h"
#include "util/text.h"

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
// The system's message macro would hide our own FormatMessage.
#undef FormatMessage
#endif

namespace quilvane {
namespace {

// How often a check may touch the simulator's file.
constexpr double kCheckIntervalSeconds = 300;

// The error numbers and texts the readability message carries.
struct FileError {
  int number = 0;
  const char* text = "";
};
constexpr FileError kFileNotFound{53, "File not found"};
constexpr FileError kPathNotFound{76, "Path not found"};
constexpr FileError kAccessError{75, "Path/File access error"};
constexpr FileError kPastEndOfFile{62, "Input past end of file"};
constexpr FileError kDeviceError{57, "Device I/O error"};

enum class FirstLine { Read, OpenFailed, ReadFailed };

// The first line is read at most this far: the check only asks whether the file gives
// anything at all, and a file without line ends must not cost its whole size.
constexpr std::uintmax_t kFirstLineLimit = 4096;

// Opens the file and reads (the start of) its first line, as the simulator would need to.
// Only a regular file is opened: a pipe or a device there would hold the cycle up.
FirstLine ReadFirstLine(const std::filesystem::path& path, FileError& error) {
  const FileRead read = ReadRegularFileStart(path, kFirstLineLimit);
  switch (read.status) {
    case FileReadStatus::Read:
      if (read.bytes.empty()) {
        error = kPastEndOfFile;
        return FirstLine::ReadFailed;
      }
      return FirstLine::Read;
    case FileReadStatus::Missing: {
      std::error_code code;
      const std::filesystem::path folder = path.parent_path();
      error = folder.empty() || std::filesystem::is_directory(folder, code) ? kFileNotFound : kPathNotFound;
      return FirstLine::OpenFailed;
    }
    case FileReadStatus::ReadFailed: error = kDeviceError; return FirstLine::ReadFailed;
    default: error = kAccessError; return FirstLine::OpenFailed;
  }
}

bool IsOne(const std::string& value) {
  return LeadingNumber(value) == 1;
}

#ifdef _WIN32
// A text in the ANSI code page as UTF-8.
std::string AnsiToUtf8(const std::string& ansi) {
  if (ansi.empty()) {
    return {};
  }
  const int wideLength = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  if (wideLength <= 0) {
    return {};
  }
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), wideLength);
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (length <= 0) {
    return {};
  }
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), length, nullptr, nullptr);
  return utf8;
}
#endif

}  // namespace

std::string GetSpecialFolder(int folderId, int flags) {
#ifdef _WIN32
  char buffer[MAX_PATH] = {};
  if (SHGetFolderPathA(nullptr, folderId, nullptr, static_cast<DWORD>(flags), buffer) != S_OK) {
    return {};
  }
  return AnsiToUtf8(CutAtNul(std::string_view(buffer, sizeof buffer)));
#else
  (void)flags;
  if (folderId != kCsidlAppData) {
    return {};
  }
  // The per-user configuration folder; a relative XDG_CONFIG_HOME is not valid and is ignored.
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (configHome != nullptr && configHome[0] == '/') {
    return configHome;
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return std::string(home) + "/.config";
  }
  return {};
#endif
}

std::string SystemAppDataFolder() {
  return GetSpecialFolder(kCsidlAppData, 0);
}

SimConfigFiles::SimConfigFiles(SimReader& reader, const Clock& clock, FormatLocale locale,
                               AppDataFolderProvider appDataFolder)
    : m_reader(reader), m_clock(clock), m_locale(std::move(locale)), m_appDataFolder(std::move(appDataFolder)) {}

void SimConfigFiles::BindChecks(SampleHooks& hooks) {
  hooks.checkSimConfigReadable = [this] { return CheckSimConfigReadable(); };
  hooks.checkRealism = [this] { return CheckRealism(); };
  hooks.checkWeather = [this] { return CheckWeather(); };
}

std::filesystem::path SimConfigFiles::SimConfigFilePath() {
  if (!m_simConfigPath.empty()) {
    return m_simConfigPath;
  }
  // A path built without its folder is used but not kept, so that it is found
  // again once the folder can be had.
  std::filesystem::path path;
  bool complete = false;
  if (m_simVersionName == "FS2004") {
    const std::string folder = m_appDataFolder ? m_appDataFolder() : std::string();
    complete = !folder.empty();
    path = (complete ? PathFromUtf8(folder) : std::filesystem::path("/")) / "Microsoft" / "FS9" / "FS9.CFG";
  } else {
    // The simulator's folder text ends with its separator.
    const std::string folder = m_reader.ReadSimText(kOffsetInstallFolder);
    complete = !folder.empty();
    path = NativePathFromSimulator(folder + "FS2002.CFG");
  }
  if (complete) {
    m_simConfigPath = path;
  }
  return path;
}

bool SimConfigFiles::Due(const CheckState& state, double counter) const {
  if (!state.hasRun) {
    return true;
  }
  const double last = state.lastRun;
  if (counter - last >= kCheckIntervalSeconds) {
    return true;
  }
  // A counter below the last run means midnight has passed. The last run is
  // stored rounded, so a counter up to half a second below it is still the same
  // moment of the same day.
  return counter < last - 0.5;
}

void SimConfigFiles::Store(CheckState& state, double counter, bool result) {
  state.hasRun = true;
  state.lastRun = static_cast<std::int32_t>(std::lround(counter));
  state.result = result;
}

std::string SimConfigFiles::ReadSimConfigValue(const char* section, const char* key, const char* defaultValue) {
  return ReadIniString(Utf8FromPath(SimConfigFilePath()), section, key, defaultValue);
}

bool SimConfigFiles::CheckSimConfigReadable() {
  const double counter = m_clock.SecondsSinceMidnight();
  if (!Due(m_readable, counter)) {
    return m_readable.result;
  }
  const std::filesystem::path path = SimConfigFilePath();
  FileError error;
  bool result = false;
  switch (ReadFirstLine(path, error)) {
    case FirstLine::Read:
      m_simConfigError.clear();
      result = true;
      break;
    case FirstLine::OpenFailed:
      m_simConfigError = FormatMessage(
          "Can't open '%1%' for reading: " + std::to_string(error.number) + " - " + error.text, Utf8FromPath(path));
      break;
    case FirstLine::ReadFailed:
      m_simConfigError = FormatMessage("Can't read from '%1%': " + std::to_string(error.number) + " - " + error.text,
                                       Utf8FromPath(path));
      break;
  }
  Store(m_readable, counter, result);
  return result;
}

bool SimConfigFiles::CheckRealism() {
  const double counter = m_clock.SecondsSinceMidnight();
  if (!Due(m_realism, counter)) {
    return m_realism.result;
  }
  bool result = true;
  result = result && IsOne(ReadSimConfigValue("REALISM", "CrashDetection", "0"));
  result = result && EqualsIgnoreCase(ReadSimConfigValue("REALISM", "StressDamage", ""), "TRUE");
  result = result && EqualsIgnoreCase(ReadSimConfigValue("REALISM", "UnlimitedFuel", ""), "FALSE");
  Store(m_realism, counter, result);
  return result;
}

bool SimConfigFiles::CheckWeather() {
  const double counter = m_clock.SecondsSinceMidnight();
  if (!Due(m_weather, counter)) {
    return m_weather.result;
  }
  bool result = true;
  result = result && IsOne(ReadSimConfigValue("Weather", "LoadWeather", "0"));
  result = result && IsOne(ReadSimConfigValue("Weather", "DownloadWindsAloft", "0"));
  // Only FS2004 writes the turbulence switch; FS2002 is not held to it.
  if (m_simVersionName == "FS2004") {
    result = result && LeadingNumber(ReadSimConfigValue("Weather", "DisableTurbulence", "1")) == 0;
  }
  Store(m_weather, counter, result);
  return result;
}

double SimConfigFiles::ReadCrashTolerance() {
  return ParseNumber(ReadSimConfigValue("REALISM", "CrashTolerance", "0"), m_locale);
}

std::filesystem::path SimConfigFiles::AircraftConfigFilePath() {
  bool rebuild = m_aircraftCfgPath.empty();
  if (!rebuild) {
    const std::int32_t counter = m_reader.ReadAircraftCounter();
    if (counter != m_aircraftCfgCounter) {
      m_aircraftCfgCounter = counter;
      rebuild = true;
    }
  }
  if (rebuild) {
    // The flight-model path is relative to the simulator's folder; its own
    // folder holds the aircraft's configuration file.
    const std::string modelFile =
        m_reader.ReadSimText(kOffsetInstallFolder) + m_reader.ReadSimText(kOffsetAircraftModelPath);
    m_aircraftCfgPath = NativePathFromSimulator(ParentFolder(modelFile) + "\\AIRCRAFT.CFG");
  }
  return m_aircraftCfgPath;
}

double SimConfigFiles::ReadAircraftValue(const char* key) {
  return ParseNumber(ReadIniString(Utf8FromPath(AircraftConfigFilePath()), "Reference Speeds", key, ""), m_locale);
}

double SimConfigFiles::ReadMaxIndicatedSpeed() {
  return ReadAircraftValue("max_indicated_speed");
}

double SimConfigFiles::ReadCruiseSpeed() {
  return ReadAircraftValue("cruise_speed");
}

}  // namespace quilvane
