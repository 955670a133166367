/*
 * Accepts only names of the client's form: the fixed prefix, one to eight upper-case hex digits, a
 * colon, then one or more decimal digits, all within the length limit.
 */
#include "simlink/link_names.h"

namespace quilvane {

bool IsValidMappingName(std::string_view name) {
  constexpr std::string_view kPrefix = "FSASMLIB:IPC:";
  if (name.size() > kMaxMappingNameLength || name.substr(0, kPrefix.size()) != kPrefix) {
    return false;
  }
  const std::string_view rest = name.substr(kPrefix.size());
  const std::size_t colon = rest.find(':');
  // For "FSASMLIB:IPC:1A2B:3" the rest is "1A2B:3", the colon sits at 4, and 5 < 6 leaves a
  // non-empty counter.
  if (colon == std::string_view::npos || colon == 0 || colon > 8 || colon + 1 >= rest.size()) {
    return false;
  }
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = rest[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  for (std::size_t i = colon + 1; i < rest.size(); ++i) {
    if (rest[i] < '0' || rest[i] > '9') {
      return false;
    }
  }
  return true;
}

}  // namespace quilvane
