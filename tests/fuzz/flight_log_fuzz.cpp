// Posted flight logs, as quilvane-verify reads them: any bytes, one log or several
// appended, in UTF-8 or the Windows code page.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/flight_log_check.h"
#include "records/flight_log_comparison.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto checks = quilvane::CheckFlightLogBytes(bytes);
  // A replay's comparison of the first log with the last, as with a posted file of two.
  quilvane::CompareFlightLogs(checks.front().text, checks.back().text);
  return 0;
}
