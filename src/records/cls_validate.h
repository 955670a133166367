#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quilvane {

// The Validation-ID of a leg: a short code over nine printed values of the flight
// log, so that anyone holding the log or the image can check that the values
// belong together. Callers set the properties to exactly the texts they print.
class clsValidate {
 public:
  std::string TO_SysTime;   // take-off system time (UTC) as printed
  std::string TO_Location;  // take-off latitude + " / " + longitude
  std::string LD_SysTime;   // landing system time (UTC) as printed
  std::string LD_Location;  // landing latitude + " / " + longitude
  std::string ER_MaxGS;     // "404.5 kts / 302.2 kts"
  std::string ER_Aircraft;  // "[type] title"
  std::string ER_MaxAlt;    // "30082 ft"
  std::string SU_Distance;  // "626.5 nm"
  std::string SU_Valid;     // "VALIDATED" or "not valid! (errors: n)"
  std::int16_t VersId = 0;  // revision of the algorithm the last ID was made with

  // Sets VersId to 1 and returns the revision-1 ID, e.g. "477 061 C44".
  std::string GenerateID();

  // True exactly when the ID of revision `versionId` equals `idString` character for
  // character; only revision 1 exists, any other gives the empty ID.
  bool TestID(std::int16_t versionId, std::string_view idString) const;

  // The 16-bit check value of the Windows-1252 form of a UTF-8 text (start 0xFFFF,
  // polynomial 0x7703 bit-reversed, no final inversion).
  static std::uint16_t CrcText(std::string_view utf8Text);

  // The same check value over raw bytes.
  static std::uint16_t CrcBytes(std::string_view bytes);

 private:
  std::string MakeID(std::int16_t revision) const;
  std::string MakeIDRev1() const;
  static std::string FitText(std::string_view text, std::size_t length);
  static std::string HexCrc(std::string_view utf8Text);
  static std::uint16_t CrcByte(std::uint8_t byte, std::uint16_t value);
};

}  // namespace quilvane
