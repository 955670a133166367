#pragma once

#include <filesystem>

#include "util/format_locale.h"

namespace quilvane {

// The application folder: the program's own folder when it can be written to (a
// portable install beside the simulator), else %LOCALAPPDATA%\Quilvane.
std::filesystem::path WinApplicationFolder();

// The separators of the user's regional settings.
FormatLocale WinFormatLocale();

// The data shipped with the program: DATA beside the executable (the installed
// layout), else the data folder of the sources it was built from.
std::filesystem::path ShippedDataFolder();

}  // namespace quilvane
