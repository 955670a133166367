/*
 * Tests the Validation-ID. It covers the check values of texts, the layout built from two of them,
 * which printed values feed those check values, and how exactly TestID compares. PrintedLeg gives
 * one fixed leg that each test copies and edits, so every expected change in an ID comes from a
 * single changed field.
 */
#include "records/cls_validate.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "geo/coordinates.h"

namespace quilvane {
namespace {

// The texts a flight log prints for one leg.
clsValidate PrintedLeg() {
  clsValidate v;
  v.TO_SysTime = "07.02.2005 10:54:38";
  v.TO_Location = FormatCoordinate(5.86183, "NS", 3) + " / " + FormatCoordinate(-60.61862, "EW", 3);
  v.LD_SysTime = "07.02.2005 12:41:02";
  v.LD_Location = FormatCoordinate(10.5954, "NS", 3) + " / " + FormatCoordinate(-61.3372, "EW", 3);
  v.ER_MaxGS = "404.5 kts / 302.2 kts";
  v.ER_Aircraft = "[P1] P-38L \"Jane\" w/tanks";
  v.ER_MaxAlt = "30082 ft";
  v.SU_Distance = "626.5 nm";
  v.SU_Valid = "VALIDATED";
  return v;
}

TEST(ValidationCrc, CheckValues) {
  EXPECT_EQ(clsValidate::CrcText(""), 0xFFFF);
  EXPECT_EQ(clsValidate::CrcText("abc"), 0x7549);
  // The degree sign enters as the single byte 0xB0.
  EXPECT_EQ(clsValidate::CrcText("\xC2\xB0"), clsValidate::CrcBytes("\xB0"));
  EXPECT_NE(clsValidate::CrcText("\xC2\xB0"), clsValidate::CrcBytes("\xC2\xB0"));
}

TEST(ValidationId, LayoutAndSelfCheck) {
  clsValidate v = PrintedLeg();
  const std::string id = v.GenerateID();
  EXPECT_EQ(v.VersId, 1);
  // Eleven characters: eight hex digits split 3, 2 and 3, with blanks at indexes 3 and 7 and a '0'
  // at index 4.
  ASSERT_EQ(id.size(), 11u);
  EXPECT_EQ(id[3], ' ');
  EXPECT_EQ(id[4], '0');
  EXPECT_EQ(id[7], ' ');
  for (std::size_t i : {0u, 1u, 2u, 5u, 6u, 8u, 9u, 10u}) {
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[i])) || (id[i] >= 'A' && id[i] <= 'F')) << id;
  }
  EXPECT_TRUE(v.TestID(1, id));
  // The layout from the two check values: 4776 and 1C44 give 477 061 C44.
  const std::string textA = v.TO_SysTime + v.LD_SysTime + v.ER_MaxGS + "3008" + v.SU_Valid;
  const std::string textB = v.TO_Location + v.LD_Location + "[P1] P-38L" + v.SU_Distance;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%04X%04X", clsValidate::CrcText(textA), clsValidate::CrcText(textB));
  const std::string h(hex);
  EXPECT_EQ(id, h.substr(0, 3) + " 0" + h.substr(3, 2) + " " + h.substr(5, 3));
}

TEST(ValidationId, TestIdRejectsAnyDifference) {
  clsValidate v = PrintedLeg();
  const std::string id = v.GenerateID();
  std::string lower = id;
  bool hasLetter = false;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'F') {
      c = static_cast<char>(c - 'A' + 'a');
      hasLetter = true;
    }
  }
  // Lowering A to F changes the ID only if it holds such a letter; on an all-digit ID this check
  // would test nothing.
  if (hasLetter) {
    EXPECT_FALSE(v.TestID(1, lower));
  }
  // TestID compares exactly, so a blank before or after the ID is a mismatch.
  EXPECT_FALSE(v.TestID(1, id + " "));
  EXPECT_FALSE(v.TestID(1, " " + id));
  // For revisions 0 and 2, the test expects only an empty ID to be accepted.
  EXPECT_FALSE(v.TestID(0, id));
  EXPECT_FALSE(v.TestID(2, id));
  EXPECT_TRUE(v.TestID(2, ""));
  EXPECT_TRUE(v.TestID(0, ""));

  // A changed character in any value changes the ID.
  std::string clsValidate::*fields[] = {&clsValidate::TO_SysTime,  &clsValidate::TO_Location, &clsValidate::LD_SysTime,
                                        &clsValidate::LD_Location, &clsValidate::ER_MaxGS,    &clsValidate::SU_Distance,
                                        &clsValidate::SU_Valid};
  // ER_Aircraft and ER_MaxAlt are left out of the list because their middle characters lie beyond
  // the fitted parts: index 12 of the 25-character title and index 4 of "30082 ft".
  for (auto field : fields) {
    clsValidate changed = PrintedLeg();
    std::string& text = changed.*field;
    // Writing 'x', or 'y' where the middle already is 'x', always changes the text; in "07.02.2005
    // 10:54:38", index 9 (a '5') becomes 'x'.
    text[text.size() / 2] = text[text.size() / 2] == 'x' ? 'y' : 'x';
    EXPECT_FALSE(changed.TestID(1, id)) << text;
  }
  clsValidate noSlash = PrintedLeg();
  noSlash.TO_Location = FormatCoordinate(5.86183, "NS", 3) + " " + FormatCoordinate(-60.61862, "EW", 3);
  EXPECT_FALSE(noSlash.TestID(1, id));
}

TEST(ValidationId, OnlyTheFittedPartsOfAltitudeAndAircraftCount) {
  clsValidate v = PrintedLeg();
  const std::string id = v.GenerateID();
  clsValidate shortAlt = PrintedLeg();
  shortAlt.ER_MaxAlt = "3008";
  EXPECT_TRUE(shortAlt.TestID(1, id));
  clsValidate otherTitle = PrintedLeg();
  otherTitle.ER_Aircraft = "[P1] P-38L something else";
  EXPECT_TRUE(otherTitle.TestID(1, id));
  clsValidate padded = PrintedLeg();
  padded.ER_MaxAlt = "900";  // padded with a blank to four characters
  clsValidate paddedByHand = PrintedLeg();
  paddedByHand.ER_MaxAlt = "900 ";
  // Both pad to "900 ", so both hash the same four characters.
  EXPECT_EQ(padded.GenerateID(), paddedByHand.GenerateID());
}

TEST(ValidationId, CharactersOutsideTheCodePageHashAsQuestionMarks) {
  clsValidate a = PrintedLeg();
  a.SU_Valid = "VALIDATED \xD0\x96";
  clsValidate b = PrintedLeg();
  b.SU_Valid = "VALIDATED ?";
  EXPECT_EQ(a.GenerateID(), b.GenerateID());
}

}  // namespace
}  // namespace quilvane
