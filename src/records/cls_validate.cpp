/*
 * Computes and checks a leg's Validation-ID. The nine printed values are joined into two texts,
 * each text is converted to Windows-1252 and reduced to a 16-bit check value, and the two values,
 * as eight hex digits, are regrouped into the printed "ddd 0dd ddd" form. GenerateID records the
 * revision it used in VersId, and TestID recomputes the ID from the same properties.
 */
#include "records/cls_validate.h"

#include <cstdio>

#include "util/code_page.h"

namespace quilvane {

std::string clsValidate::GenerateID() {
  VersId = 1;
  return MakeID(VersId);
}

bool clsValidate::TestID(std::int16_t versionId, std::string_view idString) const {
  return MakeID(versionId) == idString;
}

std::string clsValidate::MakeID(std::int16_t revision) const {
  return revision == 1 ? MakeIDRev1() : std::string();
}

std::string clsValidate::MakeIDRev1() const {
  // ER_MaxAlt is cut or padded to exactly 4 characters and ER_Aircraft to 10, so only those widths
  // enter the check value.
  const std::string textA = TO_SysTime + LD_SysTime + ER_MaxGS + FitText(ER_MaxAlt, 4) + SU_Valid;
  const std::string textB = TO_Location + LD_Location + FitText(ER_Aircraft, 10) + SU_Distance;
  const std::string h = HexCrc(textA) + HexCrc(textB);
  // The eight digits are split 3, 2, 3 with a fixed "0" added: "47761C44" becomes "477 061 C44".
  return h.substr(0, 3) + " 0" + h.substr(3, 2) + " " + h.substr(5, 3);
}

std::string clsValidate::FitText(std::string_view text, std::size_t length) {
  // Lengths count characters, not UTF-8 bytes.
  const std::size_t characters = Utf8Length(text);
  if (characters > length) {
    return Utf8Left(text, length);
  }
  // Too long a text is cut to `length` characters, a short one padded with blanks: "30082 ft"
  // fitted to 4 gives "3008".
  return std::string(text) + std::string(length - characters, ' ');
}

std::string clsValidate::HexCrc(std::string_view utf8Text) {
  char digits[8];
  // "%04X" always gives exactly four upper-case digits for a 16-bit value; the buffer also holds
  // the terminator.
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(CrcText(utf8Text)));
  return digits;
}

std::uint16_t clsValidate::CrcText(std::string_view utf8Text) {
  return CrcBytes(Utf8ToWindows1252(utf8Text));
}

std::uint16_t clsValidate::CrcBytes(std::string_view bytes) {
  std::uint16_t value = 0xFFFF;
  for (const char c : bytes) {
    value = CrcByte(static_cast<std::uint8_t>(c), value);
  }
  return value;
}

std::uint16_t clsValidate::CrcByte(std::uint8_t byte, std::uint16_t value) {
  for (int bit = 0; bit < 8; ++bit) {
    // Bits are taken lowest first; when the low bits of byte and value differ, the shifted value
    // is XORed with the polynomial.
    if (((byte ^ value) & 1) != 0) {
      value = static_cast<std::uint16_t>((value >> 1) ^ 0x7703);
    } else {
      value = static_cast<std::uint16_t>(value >> 1);
    }
    byte = static_cast<std::uint8_t>(byte >> 1);
  }
  return value;
}

}  // namespace quilvane
