#pragma once

#include <string>
#include <string_view>

namespace quilvane {

// A latitude ("NS") or longitude ("EW") as hemisphere letter, whole degrees, "° "
// and minutes with two integer digits and `decimals` decimals (0 to 5; other values
// are taken as the nearest of these), then "'": 5.86183 with "NS" and 3 decimals is
// N5° 51.710'. Minutes that round up to 60 print as 60; degrees never carry.
std::string FormatCoordinate(double value, std::string_view hemisphereLetters, int decimals);

// Reads a coordinate text that begins with its hemisphere letter ("N40*38.4",
// "W073 46.7", "N5° 51.710'"): the first letter of `hemisphereLetters` (any case)
// gives a positive result, any other first character a negative one. Never fails.
double ParseCoordinate(std::string_view text, std::string_view hemisphereLetters);

}  // namespace quilvane
