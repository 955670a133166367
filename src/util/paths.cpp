/*
 * Converts text between UTF-8, std::filesystem paths and the code page that files are written in.
 * On Windows the conversions go through wide characters with the Win32 conversion calls. Elsewhere
 * the text passes unchanged, except that simulator paths get "/" separators and legacy text is
 * read as Windows-1252. AppendTextLine uses ToFileCodePage, so logged lines end up in the file
 * code page.
 */
#include "util/paths.h"

#include <cstdio>
#include <system_error>

#include "util/code_page.h"
#include "util/text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quilvane {

// Building the path from a u8string makes std::filesystem read the bytes as UTF-8 rather than in
// the narrow locale encoding.
std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path NativePathFromSimulator(std::string_view simulatorPath) {
#ifdef _WIN32
  return PathFromUtf8(simulatorPath);
#else
  // Every backslash becomes a slash, so "Logs\\leg1.txt" turns into Logs/leg1.txt.
  return PathFromUtf8(ReplaceAll(simulatorPath, "\\", "/"));
#endif
}

// "C:\\x\\y.txt" gives "C:\\x", "name" stays "name", and "/a" gives an empty string because the
// cut falls at index 0.
std::string ParentFolder(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(0, cut));
}

bool PathExists(const std::filesystem::path& path) {
  if (path.empty()) {
    return false;
  }
  // The error_code overload reports an unreadable location as false instead of throwing.
  std::error_code error;
  return std::filesystem::exists(path, error);
}

std::string ToFileCodePage(std::string_view utf8) {
#ifdef _WIN32
  if (utf8.empty()) {
    return {};
  }
  // Each conversion runs in two passes: a first call with no buffer returns the length, and a
  // second fills a buffer of exactly that size. Passing an explicit length means no NUL is added.
  // If either length comes back as zero or less, the input is returned unchanged.
  const int wideLength = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (wideLength <= 0) {
    return std::string(utf8);
  }
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), wideLength);
  const int ansiLength = WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (ansiLength <= 0) {
    return std::string(utf8);
  }
  std::string ansi(static_cast<std::size_t>(ansiLength), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, ansi.data(), ansiLength, nullptr, nullptr);
  return ansi;
#else
  return std::string(utf8);
#endif
}

std::string FromLegacyCodePage(std::string_view bytes) {
#ifdef _WIN32
  return FromFileCodePage(bytes);
#else
  return Windows1252ToUtf8(bytes);
#endif
}

std::string FromFileCodePage(std::string_view fileText) {
#ifdef _WIN32
  if (fileText.empty()) {
    return {};
  }
  const int wideLength = MultiByteToWideChar(CP_ACP, 0, fileText.data(), static_cast<int>(fileText.size()), nullptr, 0);
  if (wideLength <= 0) {
    return std::string(fileText);
  }
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_ACP, 0, fileText.data(), static_cast<int>(fileText.size()), wide.data(), wideLength);
  const int utf8Length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  // A failed UTF-8 length here yields an empty string, not the input as in ToFileCodePage.
  std::string utf8(static_cast<std::size_t>(utf8Length > 0 ? utf8Length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), utf8Length, nullptr, nullptr);
  return utf8;
#else
  return std::string(fileText);
#endif
}

void AppendTextLine(const std::filesystem::path& file, std::string_view line) {
#ifdef _WIN32
  // The wide-character open lets names outside the ANSI code page be reached. Binary append writes
  // the CR LF exactly, without text-mode translation.
  std::FILE* f = _wfopen(file.c_str(), L"ab");
#else
  std::FILE* f = std::fopen(file.c_str(), "ab");
#endif
  if (f == nullptr) {
    return;
  }
  // The line is converted on its own, and the ASCII CR LF is added after it.
  const std::string text = ToFileCodePage(line) + "\r\n";
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

}  // namespace quilvane
