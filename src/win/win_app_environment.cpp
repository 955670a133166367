#include "win/win_app_environment.h"

// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

#include <system_error>

#include "util/paths.h"
#include "util/version.h"
#include "win/win_text.h"

namespace quilvane {
namespace {

// Whether a file can be created in the folder (the only test that also holds for
// folders the system would quietly redirect or whose rights come from a group).
bool CanWriteIn(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / L"quilvane-write-test.tmp";
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  CloseHandle(file);
  return true;
}

// The first ASCII character of a locale value, or the fallback.
std::string LocaleText(LCTYPE type, const std::string& fallback) {
  wchar_t buffer[16] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 16) <= 0 || buffer[0] == 0 || buffer[0] >= 0x80 ||
      buffer[0] <= 0x20) {
    return fallback;
  }
  return std::string(1, static_cast<char>(buffer[0]));
}

}  // namespace

std::filesystem::path WinApplicationFolder() {
  const std::filesystem::path own = ExecutablePath().parent_path();
  if (!own.empty() && CanWriteIn(own)) {
    return own;
  }
  PWSTR local = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local))) {
    folder = std::filesystem::path(local) / L"Quilvane";
  }
  CoTaskMemFree(local);
  return folder;
}

FormatLocale WinFormatLocale() {
  FormatLocale locale;
  locale.decimalSeparator = LocaleText(LOCALE_SDECIMAL, std::string(1, locale.decimalSeparator))[0];
  locale.thousandsSeparator = LocaleText(LOCALE_STHOUSAND, std::string(1, locale.thousandsSeparator))[0];
  SeparateThousandsFromDecimals(locale);
  locale.dateSeparator = LocaleText(LOCALE_SDATE, locale.dateSeparator);
  locale.timeSeparator = LocaleText(LOCALE_STIME, locale.timeSeparator);
  return locale;
}

std::filesystem::path ShippedDataFolder() {
  std::error_code ec;
  const std::filesystem::path besideProgram = ExecutablePath().parent_path() / L"DATA";
  if (std::filesystem::exists(besideProgram / L"airports.txt", ec)) {
    return besideProgram;
  }
#ifdef QUILVANE_SOURCE_DATA_DIR
  return PathFromUtf8(QUILVANE_SOURCE_DATA_DIR);
#else
  return besideProgram;
#endif
}

}  // namespace quilvane
