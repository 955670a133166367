/*
 * Checks the version text: the major number, then "." and the minor number padded to three digits,
 * then " R" and the build. A date may follow in parentheses as day/month/year and time. The
 * program's own plain text must also open its dated text.
 */
#include "util/version.h"

#include <gtest/gtest.h>

#include <regex>

namespace quilvane {
namespace {

TEST(VersionText, Forms) {
  const FormatLocale locale;
  EXPECT_EQ(FormatVersionText({0, 610, 44}, std::nullopt, locale), "v.0.610 R44");
  EXPECT_EQ(FormatVersionText({1, 2, 0}, std::nullopt, locale), "v.1.002 R0");
  // 7 February 2005 is expected to be written day first, as 07/02/2005.
  EXPECT_EQ(FormatVersionText({0, 2, 7}, MakeDateTime(2005, 2, 7, 10, 54, 38), locale),
            "v.0.002 R7 (07/02/2005 10:54:38)");
}

TEST(VersionText, OwnVersionWithTheExecutablesDate) {
  const ProgramVersion own = OwnVersion();
  const std::string plain = VersionText(false, FormatLocale{});
  EXPECT_EQ(plain, FormatVersionText(own, std::nullopt, FormatLocale{}));
  const std::string dated = VersionText(true, FormatLocale{});
  EXPECT_TRUE(std::regex_match(dated, std::regex(R"(v\.\d+\.\d{3} R\d+ \(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\))"))) << dated;
  // rfind at position 0 only matches at the start, so this checks that the dated text begins with
  // the plain text and " (".
  EXPECT_EQ(dated.rfind(plain + " (", 0), 0u);
}

}  // namespace
}  // namespace quilvane
