#pragma once

#include <string>
#include <string_view>

namespace quilvane {

// Windows-1252 bytes for a UTF-8 text; characters the code page lacks, and bytes
// that are not valid UTF-8, become "?".
std::string Utf8ToWindows1252(std::string_view utf8);

// UTF-8 text for Windows-1252 bytes (every byte has a character).
std::string Windows1252ToUtf8(std::string_view bytes);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// The number of characters of a UTF-8 text (an invalid byte counts as one).
std::size_t Utf8Length(std::string_view utf8);

// The first `count` characters of a UTF-8 text.
std::string Utf8Left(std::string_view utf8, std::size_t count);

}  // namespace quilvane
