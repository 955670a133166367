/*
 * Tests reading a flight log's printed values and Validation-ID back from raw bytes.
 * CheckFlightLogBytes returns one check per log found in the bytes, holding the values read, the
 * printed and computed IDs, the printed revision, a verdict and a problem text. SampleLog is the
 * template, SampleId computes the ID from the same values with clsValidate, and GoodLog puts that
 * ID in. A log edited afterwards still matches only if the edit misses every hashed value.
 */
#include "records/flight_log_check.h"

#include <gtest/gtest.h>

#include <string>

#include "util/code_page.h"
#include "util/text.h"

namespace quilvane {
namespace {

// A flight log as the program writes it (CR LF, UTF-8 as on Linux), trimmed to what
// the check reads plus a copied error log whose lines look like labels.
std::string SampleLog() {
  return "Flight Log -- from Quilvane v.0.001 R0\r\n"
         "-----------------------------------------------------------\r\n"
         " \r\n"
         "Takeoff:\r\n"
         "  System Time UTC:        07/02/2005 10:54:38\r\n"
         "  FS Time:                07/02/2005 06:54:40\r\n"
         "  Location:               N5\xC2\xB0 51.710' / W60\xC2\xB0 37.117'\r\n"
         "  Valid:                  VALIDATED\r\n"
         " \r\n"
         "Enroute:\r\n"
         "  Aircraft:               [P1] P-38L \"Jane\" w/tanks\r\n"
         "  Max./Avg. Groundspeed:  404.5 kts / 303.1 kts\r\n"
         "  Max. altitude:          30082 ft\r\n"
         "  Valid:                  not valid!!\r\n"
         " \r\n"
         "Landing:\r\n"
         "  System Time UTC:        07/02/2005 12:58:38\r\n"
         "  Location:               N6\xC2\xB0 0.000' / W58\xC2\xB0 12.500'\r\n"
         "  Valid:                  VALIDATED\r\n"
         " \r\n"
         "Errors:\r\n"
         "07.02.2005 11:00:00  ERROR NEW:      [Slew off]\r\n"
         "  Direct distance:        1.0 nm\r\n"
         "\r\n"
         " \r\n"
         "Summary:\r\n"
         "  Direct distance:        626.5 nm\r\n"
         "  Valid:                  not valid! (errors: 3)\r\n"
         " \r\n"
         "Validation-ID:            @ID@ (Rev. 1)\r\n"
         "Created by Quilvane - https://www.quilvane.org\r\n";
}

// The values as SampleLog prints them. SU_Valid is the summary's verdict, not the take-off's or
// en-route's Valid, which have no field here.
std::string SampleId() {
  clsValidate v;
  v.TO_SysTime = "07/02/2005 10:54:38";
  v.TO_Location = "N5\xC2\xB0 51.710' / W60\xC2\xB0 37.117'";
  v.LD_SysTime = "07/02/2005 12:58:38";
  v.LD_Location = "N6\xC2\xB0 0.000' / W58\xC2\xB0 12.500'";
  v.ER_MaxGS = "404.5 kts / 303.1 kts";
  v.ER_Aircraft = "[P1] P-38L \"Jane\" w/tanks";
  v.ER_MaxAlt = "30082 ft";
  v.SU_Distance = "626.5 nm";
  v.SU_Valid = "not valid! (errors: 3)";
  return v.GenerateID();
}

std::string GoodLog() {
  return ReplaceAll(SampleLog(), "@ID@", SampleId());
}

// Any result other than exactly one check counts as NotAFlightLog, so a case that splits into two
// logs fails the comparison.
FlightLogVerdict VerdictOf(const std::string& bytes) {
  const auto checks = CheckFlightLogBytes(bytes);
  return checks.size() == 1 ? checks[0].verdict : FlightLogVerdict::NotAFlightLog;
}

TEST(FlightLogCheck, ReadsTheNineValuesAfterTheirLabelsInTheirSections) {
  const auto checks = CheckFlightLogBytes(GoodLog());
  ASSERT_EQ(checks.size(), 1u);
  const FlightLogCheck& check = checks[0];
  EXPECT_EQ(check.verdict, FlightLogVerdict::Match) << check.problem;
  EXPECT_EQ(check.values.LD_SysTime, "07/02/2005 12:58:38");
  // The summary's Valid and Direct distance follow lines with the same labels in other sections
  // and in the copied error log. Taking the first match would give "VALIDATED" or "1.0 nm".
  EXPECT_EQ(check.values.SU_Valid, "not valid! (errors: 3)") << "the summary's Valid, not the others";
  EXPECT_EQ(check.values.SU_Distance, "626.5 nm") << "the error log's lines are not values";
  EXPECT_EQ(check.printedId, SampleId());
  EXPECT_EQ(check.computedId, SampleId());
  EXPECT_EQ(check.printedRevision, 1);
}

TEST(FlightLogCheck, LogsFromEitherSystemAndAfterEditorsStillMatch) {
  const std::string good = GoodLog();
  // Each case re-encodes or reformats the whole log without touching a hashed value's text, so the
  // computed ID must still equal the printed one.
  const std::string cases[] = {
      Utf8ToWindows1252(good),         // written on Windows, checked here
      ReplaceAll(good, "\r\n", "\n"),  // line ends changed by a copy
      ReplaceAll(good, "\r\n", "\r"),
      "\xEF\xBB\xBF" + good,                               // saved again by an editor with a byte-order mark
      ReplaceAll(good, "30082 ft\r\n", "30082 ft  \r\n"),  // trailing blanks, as the confirmation window trims
      ReplaceAll(good, "  Location:               N5", "\tLocation: N5"),  // the column moved
      good.substr(0, good.size() - 2),                                     // the last line without its end
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(VerdictOf(bytes), FlightLogVerdict::Match) << bytes;
  }
}

TEST(FlightLogCheck, ChangedValuesOrIdsDoNotMatch) {
  const std::string good = GoodLog();
  const std::string id = SampleId();
  std::string lowerId = id;
  for (char& c : lowerId) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  struct Case {
    std::string from;
    std::string to;
  };
  // Each edit either changes a hashed value, so the computed ID differs, or damages the printed ID
  // or revision. "Rev. 99999999999" has more digits than a 32-bit int holds and must still end as
  // a mismatch, not as an unreadable log.
  const Case cases[] = {
      {"626.5 nm", "626.6 nm"},
      {"N5\xC2\xB0 51.710' / W60", "N5\xC2\xB0 51.710' W60"},  // without the " / "
      {id + " (Rev. 1)", id + " (Rev. 2)"},                    // no other revision exists
      {id + " (Rev. 1)", id + " (Rev. x)"},
      {id + " (Rev. 1)", id + " (Rev. 99999999999)"},
      {id + " (Rev. 1)", lowerId + " (Rev. 1)"},  // case counts (the ID has letters here)
      {id + " (Rev. 1)", id + "  (Rev. 1)"},      // an extra blank in the ID
      {id + " (Rev. 1)", " (Rev. 1)"},            // no ID at all
  };
  // Checked because the case that lowers the ID's letters needs the ID to contain at least one.
  ASSERT_NE(lowerId, id) << "pick values whose ID has a letter";
  for (const Case& c : cases) {
    const std::string bytes = ReplaceAll(good, c.from, c.to);
    ASSERT_NE(bytes, good) << c.from;
    EXPECT_EQ(VerdictOf(bytes), FlightLogVerdict::Mismatch) << c.to;
  }
}

TEST(FlightLogCheck, NoLineOfTheCopiedErrorLogIsTakenForAValueOrTheId) {
  // An aircraft title with a line break in it puts lines without a time stamp into the
  // error log, and so into the flight log's Errors section.
  clsValidate other;
  other.SU_Valid = "VALIDATED";
  // The copied lines carry a second Validation-ID line with another leg's ID, plus lines with the
  // summary's labels.
  const std::string copied =
      "07.02.2005 11:00:00        AIRCRAFT  P-38L\r\n"
      "Validation-ID:            " +
      other.GenerateID() +
      " (Rev. 1)\r\n"
      "  Direct distance:        1.0 nm\r\n"
      "  Valid:                  VALIDATED\r\n";
  // Inserted right after the Errors heading, so these lines come before the summary and the real
  // ID line.
  const std::string bytes = ReplaceAll(GoodLog(), "Errors:\r\n", "Errors:\r\n" + copied);
  ASSERT_NE(bytes, GoodLog());
  const auto checks = CheckFlightLogBytes(bytes);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].verdict, FlightLogVerdict::Match) << checks[0].problem;
  EXPECT_EQ(checks[0].printedId, SampleId()) << "the ID printed after the summary";
  EXPECT_EQ(checks[0].values.SU_Valid, "not valid! (errors: 3)");
  EXPECT_EQ(checks[0].values.SU_Distance, "626.5 nm");
}

TEST(FlightLogCheck, DamagedOrForeignFilesSayWhatIsMissing) {
  const std::string good = GoodLog();
  struct Case {
    std::string bytes;
    std::string problem;
  };
  // The second case is built with an explicit length of 10 so that its NUL byte stays in the
  // string.
  const Case cases[] = {
      {"", "no \"Flight Log -- from Quilvane\" heading; none of the checked values and no \"Validation-ID:\" line"},
      {std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), "no \"Flight Log -- from Quilvane\" heading; none of"},
      {good.substr(good.find("Enroute:")), "no \"Flight Log -- from Quilvane\" heading; missing Takeoff: System"},
      {good.substr(0, good.find("Landing:")), "missing Landing: System Time UTC:, Landing: Location:, Summary:"},
      {ReplaceAll(good, "Validation-ID:  ", "Validation ID:  "), "missing Validation-ID:"},
      {ReplaceAll(good, " (Rev. 1)", ""), "the Validation-ID line has no \"(Rev. n)\""},
      {ReplaceAll(good, "Summary:\r\n", ""), "missing Summary: Direct distance:, Summary: Valid:"},
  };
  for (const Case& c : cases) {
    const auto checks = CheckFlightLogBytes(c.bytes);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].verdict, FlightLogVerdict::NotAFlightLog);
    // Each problem is matched as a prefix: rfind at position 0 returns 0 only when the text starts
    // with it.
    EXPECT_EQ(checks[0].problem.rfind(c.problem, 0), 0u) << checks[0].problem;
  }
}

TEST(FlightLogCheck, EveryLogOfAnAppendedFileIsChecked) {
  const std::string good = GoodLog();
  // Three logs back to back: the good one, one with the distance edited, and the first 200 bytes
  // of another. They are expected as three checks, in file order.
  const auto checks = CheckFlightLogBytes(good + ReplaceAll(good, "626.5 nm", "626.4 nm") + good.substr(0, 200));
  ASSERT_EQ(checks.size(), 3u);
  EXPECT_EQ(checks[0].verdict, FlightLogVerdict::Match);
  EXPECT_EQ(checks[1].verdict, FlightLogVerdict::Mismatch);
  EXPECT_EQ(checks[2].verdict, FlightLogVerdict::NotAFlightLog);
}

TEST(FlightLogCheck, AnyBytesGiveAnAnswer) {
  // Every cut of a log and every single byte replaced by a few troublesome values.
  const std::string good = GoodLog();
  for (std::size_t size = 0; size <= good.size(); ++size) {
    EXPECT_FALSE(CheckFlightLogBytes(good.substr(0, size)).empty());
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    // Each byte in turn is replaced by NUL, CR, 0xB0, 0xC2 or ')'. These can end a line, break an
    // encoded character or close the revision.
    for (const char byte : {'\0', '\r', '\xB0', '\xC2', ')'}) {
      std::string bytes = good;
      bytes[i] = byte;
      const auto checks = CheckFlightLogBytes(bytes);
      ASSERT_FALSE(checks.empty());
      // Replacing a byte with the value it already has leaves the log unchanged, hence the bytes
      // != good test. A real change that still matches must have hit bytes outside the hashed
      // values, so the computed ID stays SampleId's.
      if (bytes != good && checks.size() == 1 && checks[0].verdict == FlightLogVerdict::Match) {
        // Only bytes the ID does not cover may change and still match.
        EXPECT_EQ(checks[0].computedId, SampleId()) << i;
      }
    }
  }
}

}  // namespace
}  // namespace quilvane
