#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "util/date_time.h"
#include "util/format_locale.h"

namespace quilvane {

// A program version: major.minor and the revision printed after " R".
struct ProgramVersion {
  int major = 0;
  int minor = 0;
  int revision = 0;
};

// The version this build was made with.
ProgramVersion OwnVersion();

// "v." + major + "." + minor as three digits + " R" + revision, and with a file
// time " (" + that time as "dd/MM/yyyy HH:mm:ss" + ")".
std::string FormatVersionText(const ProgramVersion& version, std::optional<DayCount> fileTime,
                              const FormatLocale& locale);

// The program's own version text; with the file date it adds the last-modified
// local time of the running executable (left out when it cannot be read).
std::string VersionText(bool withFileDate, const FormatLocale& locale);

// The running executable's path; empty when the system does not say.
std::filesystem::path ExecutablePath();

// The last-modified local time of a file, if it can be read.
std::optional<DayCount> FileModifiedTime(const std::filesystem::path& file);

}  // namespace quilvane
