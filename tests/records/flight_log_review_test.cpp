/*
 * Tests FlightLogReview, which checks that a flight log agrees with itself: outcome, error count,
 * verdict lines, distance, speed, times and positions. Review takes the review of the single log
 * CheckFlightLogBytes finds in the bytes. The review's problems list each disagreement as text,
 * and its gaps list unmonitored stretches apart from the problems. The golden logs come from the
 * leg tests and are expected to agree. Each edit case changes one line and looks for its problem
 * text.
 */
#include "records/flight_log_review.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "records/app_folders.h"
#include "records/flight_log_check.h"
#include "util/paths.h"
#include "util/text.h"

namespace quilvane {
namespace {

// The golden flight logs of the leg tests: real logs of a clean leg, one with errors, a
// crash and an abort before take-off.
std::string Golden(const std::string& name) {
  return ReadWholeFile(std::filesystem::path(QUILVANE_SOURCE_DIR) / "tests" / "monitor" / "golden" / name);
}

FlightLogReview Review(const std::string& bytes) {
  const std::vector<FlightLogCheck> checks = CheckFlightLogBytes(bytes);
  // EXPECT_EQ does not stop the test, so a golden file that reads as more than one log is reported
  // here and the first review is still used.
  EXPECT_EQ(checks.size(), 1u);
  return checks.front().review;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(FlightLogReviewTest, GenuineLogsAgreeWithThemselvesAndTellTheirVerdict) {
  struct Case {
    const char* golden;
    LegOutcome outcome;
    int errors;
    const char* text;
  };
  const Case cases[] = {
      {"clean_leg.TXT", LegOutcome::Validated, 0, "VALIDATED"},
      {"invalid_leg_with_errors.TXT", LegOutcome::NotValid, 4, "not valid (errors: 4)"},
      {"crash.TXT", LegOutcome::Crashed, 1, "CRASHED (errors: 1)"},
      {"abort_before_takeoff.TXT", LegOutcome::Aborted, 0, "ABORTED by the pilot (errors: 0), before take-off"},
  };
  for (const Case& c : cases) {
    const FlightLogReview review = Review(Golden(c.golden));
    EXPECT_TRUE(review.Consistent()) << c.golden << "\n" << Joined(review.problems);
    EXPECT_EQ(review.outcome, c.outcome) << c.golden;
    EXPECT_EQ(review.errorCount, c.errors) << c.golden;
    EXPECT_EQ(LegOutcomeText(review), c.text) << c.golden;
    EXPECT_TRUE(review.gaps.empty()) << c.golden;
  }
}

TEST(FlightLogReviewTest, EachEditThatBreaksTheLogsAgreementIsNamed) {
  struct Case {
    const char* golden;
    std::string from;
    std::string to;
    std::string says;
  };
  const Case cases[] = {
      // The count edited down (the ID is not checked here: these are its blind spots).
      {"invalid_leg_with_errors.TXT", "Error count:            4", "Error count:            0",
       "the error count is 0, but the copied error log holds 4 counted errors"},
      {"invalid_leg_with_errors.TXT", "not valid! (errors: 4)", "VALIDATED",
       "the summary's verdict reads \"VALIDATED\", but the lines above it give \"not valid! (errors: 4)\""},
      {"invalid_leg_with_errors.TXT", "  Valid:                  not valid!!", "  Valid:                  VALIDATED",
       "the en-route verdict reads \"VALIDATED\", but with 4 errors and the landing \"VALIDATED\" it is \"not "
       "valid!!\""},
      // One of the four copied errors taken out.
      {"invalid_leg_with_errors.TXT", "10.03.2004 10:00:52  ERROR NEW:      [Rate 1x]",
       "10.03.2004 10:00:52  ERROR RESOLVED: [Rate 1x]", "the error count is 4, but the copied error log holds 3"},
      {"crash.TXT", "  Valid:                  CRASHED", "  Valid:                  VALIDATED",
       "the copied error log counts a crash, but the landing reads \"VALIDATED\""},
      {"abort_before_takeoff.TXT", "ABORTED BY USER", "no",
       "the landing reads \"not valid\", but the leg was neither aborted nor crashed"},
      {"clean_leg.TXT", "Direct distance:        53.9 nm", "Direct distance:        63.9 nm",
       "the direct distance reads 63.9 nm, but the take-off and landing locations are 53.9 nm apart"},
      {"clean_leg.TXT", "Average GS:             120.7 kts", "Average GS:             134.3 kts",
       "the average ground speed reads \"134.3 kts\", but 53.9 nm in 00:26:47 give 120.7 kts"},
      {"clean_leg.TXT", "Flight time:            00:26:47", "Flight time:            00:16:47",
       "the flight time reads 00:16:47, but take-off and landing are 00:26:47 apart"},
      {"clean_leg.TXT", "System Time UTC:        10/03/2004 09:00:02", "System Time UTC:        10/03/2004 09:30:02",
       "the landing (10/03/2004 09:26:49) comes before the take-off (10/03/2004 09:30:02)"},
      {"clean_leg.TXT", "System Time UTC:        10/03/2004 09:26:49", "System Time UTC:        31/02/2004 09:26:49",
       "the landing time \"31/02/2004 09:26:49\" is no date and time"},
      {"clean_leg.TXT", "created on 10/03/2004 09:26:50", "created on 10/03/2004 09:20:50",
       "the log says it was created on 10/03/2004 09:20:50 UTC, before the landing (10/03/2004 09:26:49)"},
      {"clean_leg.TXT", "  Error count:            0\r\n", "",
       "the line \"Error count:\" of the section \"Enroute:\" is missing"},
      {"clean_leg.TXT", "E7\xC2\xB0 29.952'", "E7 29.952'",
       "the landing location \"N46\xC2\xB0 54.732' / E7 29.952'\" is no position"},
  };
  // Worked numbers for the clean_leg cases: take-off 09:00:02 and landing 09:26:49 are 00:26:47
  // (1607 s) apart, and 53.9 nm × 3600 / 1607 ≈ 120.7 kts. Moving the take-off to 09:30:02 puts it
  // after the landing.
  for (const Case& c : cases) {
    // Turning one ERROR NEW line into ERROR RESOLVED drops the copied log's count from 4 to 3, so
    // only the new errors are set against the printed count.
    const std::string original = Golden(c.golden);
    const std::string edited = ReplaceAll(original, c.from, c.to);
    // A `from` text missing from the golden file would leave it unedited; this assertion stops
    // that case before its expectation runs.
    ASSERT_NE(edited, original) << c.from;
    const FlightLogReview review = Review(edited);
    // Each expected problem is a substring of all problems joined, so an edit may cause further
    // problems without failing the case.
    EXPECT_NE(Joined(review.problems).find(c.says), std::string::npos)
        << c.golden << ": " << c.from << " -> " << c.to << "\n"
        << Joined(review.problems);
  }
}

TEST(FlightLogReviewTest, UnmonitoredGapsAreListedWithoutMakingTheLogInconsistent) {
  // The gap line goes right after the Errors heading with a time stamp; review.gaps keeps its text
  // without the stamp.
  const std::string log =
      ReplaceAll(Golden("clean_leg.TXT"), "Errors:\r\n",
                 "Errors:\r\n10.03.2004 10:10:00  Leg resumed after 00:05:12 without monitoring\r\n");
  const FlightLogReview review = Review(log);
  EXPECT_TRUE(review.Consistent()) << Joined(review.problems);
  ASSERT_EQ(review.gaps.size(), 1u);
  EXPECT_EQ(review.gaps[0], "Leg resumed after 00:05:12 without monitoring");
}

TEST(FlightLogReviewTest, LogsWithOtherSeparatorsAreReadAsPrinted) {
  // Dots in the dates and a decimal comma, as a German system prints them.
  std::string log = Golden("clean_leg.TXT");
  log = ReplaceAll(log, "10/03/2004", "10.03.2004");
  log = ReplaceAll(log, "53.9 nm", "53,9 nm");
  log = ReplaceAll(log, "120.7 kts", "120,7 kts");
  const FlightLogReview review = Review(log);
  EXPECT_TRUE(review.Consistent()) << Joined(review.problems);
  EXPECT_EQ(review.outcome, LegOutcome::Validated);
  const FlightLogReview aborted = Review(ReplaceAll(Golden("abort_before_takeoff.TXT"), "10/03/2004", "10.03.2004"));
  EXPECT_FALSE(aborted.tookOff);
  EXPECT_TRUE(aborted.Consistent()) << Joined(aborted.problems);
}

TEST(FlightLogReviewTest, LogsOfEarlierVersionsStillAgreeWithThemselves) {
  // Earlier versions printed a leg aborted before its take-off with the take-off at day
  // count 0 (30/12/1899 at N0° E0°, thousands of miles) and took the average ground speed
  // over minute boundaries; such a posted log is read as it was written.
  const std::string log = ReadWholeFile(std::filesystem::path(QUILVANE_SOURCE_DIR) / "tests" / "records" / "fixtures" /
                                        "abort_before_takeoff_earlier_version.TXT");
  // Both the leg's date and the day-count-zero take-off date get dots, as in the German-style case
  // above.
  const FlightLogReview aborted =
      Review(ReplaceAll(ReplaceAll(log, "10/03/2004", "10.03.2004"), "30/12/1899", "30.12.1899"));
  EXPECT_FALSE(aborted.tookOff) << "30.12.1899 00:00:00 is no take-off either";
  EXPECT_TRUE(aborted.Consistent()) << Joined(aborted.problems);
  // The 124.3 kts average and the Validation-ID printed with it are swapped in together, and the
  // review must still accept the log.
  const std::string minutes =
      ReplaceAll(ReplaceAll(Golden("clean_leg.TXT"), "120.7 kts", "124.3 kts"), "49F 0A3 A8B", "3BE 0F3 A8B");
  EXPECT_TRUE(Review(minutes).Consistent()) << Joined(Review(minutes).problems);
}

TEST(FlightLogReviewTest, PrintedPositionsAreReadStrictly) {
  struct Case {
    const char* text;
    bool ok;
    double lat;
    double lon;
  };
  // Degrees plus minutes / 60, negative for S and W: 27.480' is 0.458°, giving 47.458, and S16°
  // 28' gives -(16 + 28/60) = -16.4666…. The rejected texts have no " / ", latitude 91, hemisphere
  // X, 61 minutes, or nothing at all.
  const Case cases[] = {
      {"N47\xC2\xB0 27.480' / E8\xC2\xB0 32.880'", true, 47.458, 8.548},
      {"S16\xC2\xB0 28.000' / W179\xC2\xB0 30.000'", true, -16.466666666666665, -179.5},
      {"N47\xC2\xB0 27.480' E8\xC2\xB0 32.880'", false, 0, 0},
      {"N91\xC2\xB0 00.000' / E8\xC2\xB0 32.880'", false, 0, 0},
      {"X47\xC2\xB0 27.480' / E8\xC2\xB0 32.880'", false, 0, 0},
      {"N47\xC2\xB0 61.000' / E8\xC2\xB0 32.880'", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    double lat = 0;
    double lon = 0;
    EXPECT_EQ(ParsePrintedPosition(c.text, lat, lon), c.ok) << c.text;
    // lat and lon are compared only when parsing succeeds; after a rejected text their values are
    // not checked.
    if (c.ok) {
      EXPECT_NEAR(lat, c.lat, 1e-9) << c.text;
      EXPECT_NEAR(lon, c.lon, 1e-9) << c.text;
    }
  }
}

}  // namespace
}  // namespace quilvane
