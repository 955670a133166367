// Posted flight logs, as quilvane-verify reads them: any bytes, one log or several
// appended, in UTF-8 or the Windows code page.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/flight_log_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quilvane::CheckFlightLogBytes(bytes);
  return 0;
}
