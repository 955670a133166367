// Number and coordinate texts from settings, lists and the user.
#include <string_view>

#include "geo/coordinates.h"
#include "util/format_locale.h"
#include "util/parse_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FormatLocale dot;
  // A second locale with the separators swapped, so each text is also parsed as comma decimals
  // with dot thousands.
  FormatLocale comma;
  comma.decimalSeparator = ',';
  comma.thousandsSeparator = '.';
  ParseNumber(text, dot);
  ParseNumber(text, comma);
  LeadingNumber(text);
  // The same text is tried both as a latitude and as a longitude, each with its own hemisphere
  // letters.
  ParseCoordinate(text, "NS");
  ParseCoordinate(text, "EW");
  return 0;
}
