#pragma once

#include <string>
#include <string_view>

namespace quilvane {

// UTF-8 (the program's text) to the UTF-16 the wide Windows calls take.
std::wstring Widen(std::string_view utf8);

// UTF-16 from a wide Windows call back to UTF-8.
std::string Narrow(std::wstring_view utf16);

// The system's text for an error number, trimmed; `module` names a DLL whose message
// table holds it (empty: the system's table). Empty when neither knows the number.
std::string SystemErrorText(unsigned long number, const wchar_t* module = nullptr);

}  // namespace quilvane
