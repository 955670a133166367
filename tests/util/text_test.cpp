#include "util/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace quilvane {
namespace {

TEST(FormatMessage, FillsPlaceholdersInOrder) {
  EXPECT_EQ(FormatMessage("I can't access your FS9.CFG: %1%. ", "C:\\Users\\x\\FS9.CFG"),
            "I can't access your FS9.CFG: C:\\Users\\x\\FS9.CFG. ");
  EXPECT_EQ(FormatMessage("no placeholders here", "a", "b"), "no placeholders here");
  EXPECT_EQ(FormatMessage("%2%-%1%-%1%-%5%", "a", "b"), "b-a-a-");
  // A placeholder brought in by an earlier argument is replaced by a later step.
  EXPECT_EQ(FormatMessage("%1%", "[%2%]", "x"), "[x]");
  // ...but not one brought in by a later argument.
  EXPECT_EQ(FormatMessage("%2%", "x", "[%1%]"), "[%1%]");
}

TEST(Text, CutAtNulAndTrim) {
  EXPECT_EQ(CutAtNul(std::string("abc\0def", 7)), "abc");
  EXPECT_EQ(CutAtNul("abc"), "abc");
  EXPECT_EQ(CutAtNul(std::string("\0", 1)), "");
  EXPECT_EQ(TrimBlanks(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_TRUE(EqualsIgnoreCase("REALISM", "Realism"));
  EXPECT_FALSE(EqualsIgnoreCase("REALISM", "Realis"));
}

TEST(Text, PercentEscapesAndHexDigits) {
  const std::pair<const char*, std::string> cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"/tmp/a%20b%3bc", "/tmp/a b;c"},
      {"%41%4a%4A", "AJJ"},
      {"%00x", std::string("\0x", 2)},
      {"100%%", "100%%"},  // a "%" that starts no escape stays
      {"x%", "x%"},
      {"x%4", "x%4"},
      {"%zz", "%zz"},
  };
  for (const auto& [text, decoded] : cases) {
    EXPECT_EQ(DecodePercentEscapes(text), decoded) << text;
  }
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('g'), -1);
  EXPECT_EQ(HexDigitValue('%'), -1);
}

}  // namespace
}  // namespace quilvane
