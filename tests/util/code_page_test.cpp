/*
 * Checks conversion between UTF-8 and the Windows-1252 single-byte code page in both directions,
 * what becomes of characters the code page lacks and of malformed UTF-8, and the helpers that
 * count and cut UTF-8 text by character rather than by byte.
 */
#include "util/code_page.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

TEST(CodePage, Windows1252RoundTrip) {
  // Every byte has a character, and coming back gives the same byte.
  std::string all;
  // Holds each of the 256 byte values once, so the round trip covers the whole code page.
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
  }
  const std::string utf8 = Windows1252ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToWindows1252(utf8), all);
}

TEST(CodePage, KnownCharacters) {
  EXPECT_EQ(Utf8ToWindows1252("N5\xC2\xB0 51.710'"), "N5\xB0 51.710'");
  EXPECT_EQ(Utf8ToWindows1252("\xE2\x82\xAC"), "\x80");  // euro sign
  EXPECT_EQ(Utf8ToWindows1252("\xE2\x80\x9C"
                              "a"
                              "\xE2\x80\x9D"),
            "\x93"
            "a"
            "\x94");  // curly quotes
  EXPECT_EQ(Windows1252ToUtf8("\xE9t\xE9"), "\xC3\xA9t\xC3\xA9");
}

TEST(CodePage, CharactersOutsideTheCodePageAndBrokenUtf8BecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToWindows1252("\xD0\x96"), "?");  // Cyrillic Zhe
  EXPECT_EQ(Utf8ToWindows1252("a\xF0\x9F\x98\x80"
                              "b"),
            "a?b");  // emoji
  EXPECT_EQ(Utf8ToWindows1252("a\xFF"
                              "b"),
            "a?b");
  EXPECT_EQ(Utf8ToWindows1252("\xC3"), "?");            // cut-off sequence
  // An overlong form or a surrogate gives one question mark per byte, not one per sequence.
  EXPECT_EQ(Utf8ToWindows1252("\xC0\xAF"), "??");       // overlong form
  EXPECT_EQ(Utf8ToWindows1252("\xED\xA0\x80"), "???");  // surrogate
}

TEST(CodePage, CharacterCounting) {
  EXPECT_EQ(Utf8Length("P-38L \xC2\xB0"), 7u);
  // Utf8Left counts characters, so two characters here keep four bytes; asking for more characters
  // than there are returns the text unchanged.
  EXPECT_EQ(Utf8Left("\xC2\xB0\xC2\xB0x", 2), "\xC2\xB0\xC2\xB0");
  EXPECT_EQ(Utf8Left("abc", 10), "abc");
}

}  // namespace
}  // namespace quilvane
