#pragma once

namespace quilvane {

// The program's web address, printed in the footers of the flight log and the summary image.
inline constexpr const char* kProductWebAddress = "https://www.quilvane.org";

}  // namespace quilvane
