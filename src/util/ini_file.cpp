/*
 * Reads a value from INI-style text by section and key. Blank lines and lines starting with ';'
 * are skipped, section and key names match ignoring case and surrounding blanks, and the first
 * matching key wins. ReadIniString finds and reads the file, falling back to the default on any
 * failure, and FindIniValue scans the text. Both stop strings at a NUL and cap the result at 199
 * characters.
 */
#include "util/ini_file.h"

#include <cstdint>

#include "util/code_page.h"
#include "util/paths.h"
#include "util/regular_file.h"
#include "util/text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quilvane {
namespace {

// Profile values are read into a 200-character buffer: at most 199 come back.
constexpr std::size_t kMaxValueLength = 199;

// Files larger than this are no configuration files; reading them would only cost memory.
constexpr std::uintmax_t kMaxIniFileSize = 16 * 1024 * 1024;

std::string_view NextLine(std::string_view& rest) {
  // A "\r\n" ending splits into a line and an empty one, which the caller skips as blank.
  const std::size_t end = rest.find_first_of("\r\n");
  std::string_view line = rest.substr(0, end);
  if (end == std::string_view::npos) {
    rest = {};
  } else {
    rest.remove_prefix(end + 1);
  }
  return line;
}

std::string ValueText(std::string_view raw) {
  std::string_view value = TrimBlanks(raw);
  // A value in matching quotes comes back without them.
  if (value.size() >= 2 &&
      ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\''))) {
    value = value.substr(1, value.size() - 2);
  }
  // Bytes that are not valid UTF-8 are read as Windows-1252, so such files keep their accented
  // characters.
  std::string text = CutAtNul(value);
  if (!IsValidUtf8(text)) {
    text = Windows1252ToUtf8(text);
  }
  return Utf8Left(text, kMaxValueLength);
}

std::filesystem::path ResolveIniPath(std::string_view file) {
#ifdef _WIN32
  if (file.find('\\') == std::string_view::npos) {
    // On Windows a name without a backslash is looked up in the Windows folder, and an empty name
    // means WIN.INI there.
    return PathFromUtf8(WindowsFolder() + std::string(file.empty() ? std::string_view("WIN.INI") : file));
  }
#endif
  return PathFromUtf8(file);
}

}  // namespace

std::string FindIniValue(std::string_view contents, std::string_view section, std::string_view key,
                         std::string_view defaultValue) {
  std::string_view rest = contents;
  bool inSection = false;
  while (!rest.empty()) {
    const std::string_view line = TrimBlanks(NextLine(rest));
    if (line.empty() || line.front() == ';') {
      continue;
    }
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // A header without ']' takes the rest of the line as its name.
      const std::string_view name = TrimBlanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      // A later header with the same name opens the section again, so its keys are searched too.
      inSection = EqualsIgnoreCase(name, TrimBlanks(section));
      continue;
    }
    if (!inSection) {
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      continue;
    }
    if (EqualsIgnoreCase(TrimBlanks(line.substr(0, equals)), TrimBlanks(key))) {
      return ValueText(line.substr(equals + 1));
    }
  }
  // When the key is not found, the default gets the same NUL cut and length cap as a found value,
  // but no unquoting or trimming.
  return Utf8Left(CutAtNul(defaultValue), kMaxValueLength);
}

std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
  const std::string fallback = Utf8Left(CutAtNul(defaultValue), kMaxValueLength);
#ifndef _WIN32
  // Outside Windows an empty file name returns the default at once, without touching the disk.
  if (file.empty()) {
    return fallback;
  }
#endif
  // A pipe or a device in the file's place is never read: it could hold the program up for good.
  const FileRead read = ReadRegularFile(ResolveIniPath(file), kMaxIniFileSize);
  if (read.status != FileReadStatus::Read) {
    return fallback;
  }
  return FindIniValue(read.bytes, section, key, defaultValue);
}

std::string WindowsFolder() {
#ifdef _WIN32
  char buffer[145] = {};
  const UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
  // Zero means failure, and a length of at least the buffer size means the buffer was too small.
  // Either way the folder is empty and becomes just "\\".
  std::string folder = length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
  if (folder.empty() || folder.back() != '\\') {
    folder += '\\';
  }
  return folder;
#else
  return {};
#endif
}

}  // namespace quilvane
