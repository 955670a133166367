#pragma once

#include <string>
#include <string_view>

namespace quilvane {

// Escapes a value for a URL query the way our servers read it: "%" and "§" become
// "%%", a blank "+", and ":", "/", "." their %-escapes. The characters that would
// end or split the value inside a query ("&", "=", "#", "+") get their standard
// %-escapes too, so a user name or password cannot add or cut query keys.
std::string UrlEncode(std::string_view text);

}  // namespace quilvane
