#pragma once

#include <filesystem>

#include "util/format_locale.h"

namespace quilvane {

// The application folder by the house rule: the executable's folder when it is
// writable (a portable install, the build tree), else the user's data folder.
std::filesystem::path DefaultApplicationFolder();

// The separators of the system's locale, taken once at start-up.
FormatLocale SystemFormatLocale();

}  // namespace quilvane
