/*
 * Converts text between the program's UTF-8 and the UTF-16 that the wide Windows calls take, and
 * turns a Windows error number into trimmed UTF-8 text. Each conversion first asks the system for
 * the needed length, then converts into a string of exactly that size. Empty input, or a size
 * query that fails, gives an empty string.
 */
#include "win/win_text.h"

#include <windows.h>

namespace quilvane {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) {
    return {};
  }
  // The length is passed explicitly rather than as -1, so no terminating null is counted and the
  // result holds just the characters.
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) {
    return {};
  }
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) {
    return {};
  }
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) {
    return {};
  }
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

std::string SystemErrorText(unsigned long number, const wchar_t* module) {
  DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  HMODULE handle = nullptr;
  if (module != nullptr) {
    handle = GetModuleHandleW(module);
    // Only a module already loaded in the process switches the lookup to its message table; an
    // unknown name keeps the system's table.
    if (handle != nullptr) {
      flags = FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS;
    }
  }
  wchar_t buffer[512] = {};
  const DWORD length = FormatMessageW(flags, handle, number, 0, buffer, 512, nullptr);
  std::wstring text(buffer, length);
  // The message usually ends in a full stop and a line break, all trimmed: "The file was not
  // found.\r\n" becomes "The file was not found".
  while (!text.empty() &&
         (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.')) {
    text.pop_back();
  }
  return Narrow(text);
}

}  // namespace quilvane
