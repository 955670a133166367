#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quilvane {

// A filesystem path from a UTF-8 text (on Windows the text is not taken as ANSI).
std::filesystem::path PathFromUtf8(std::string_view utf8);

// The UTF-8 text of a filesystem path.
std::string Utf8FromPath(const std::filesystem::path& path);

// A path that came from the simulator with "\" separators, in this system's form.
std::filesystem::path NativePathFromSimulator(std::string_view simulatorPath);

// The part of a path before its last "\" or "/", or the path unchanged when it has
// neither.
std::string ParentFolder(std::string_view path);

// True when a file or folder of that name exists.
bool PathExists(const std::filesystem::path& path);

// Appends the line and CR LF to the file (creating it); a failure loses the line.
// The text goes into the file in the system's file code page (ANSI on Windows).
void AppendTextLine(const std::filesystem::path& file, std::string_view line);

// A file's text as UTF-8: from the ANSI code page on Windows, unchanged elsewhere.
std::string FromFileCodePage(std::string_view fileText);

// A text that is not UTF-8 read as the legacy code page: the ANSI code page on
// Windows, Windows-1252 elsewhere.
std::string FromLegacyCodePage(std::string_view bytes);

// A text in the code page files are written in: the ANSI code page on Windows,
// UTF-8 (unchanged) elsewhere.
std::string ToFileCodePage(std::string_view utf8);

}  // namespace quilvane
