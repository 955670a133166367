/*
 * Tests CompareFlightLogs, which sets a posted log beside the log the recording gives and returns
 * one text per difference. Each text names the section and label, the posted value and the
 * recorded one. In these tests the posted log is the first argument and the recording's the
 * second.
 */
#include "records/flight_log_comparison.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "records/app_folders.h"
#include "util/text.h"

namespace quilvane {
namespace {

// A real log of a leg with four errors, as the leg tests wrote it.
std::string Golden() {
  // The golden file holds the texts @APP@ and @VERSION@, which the cases below replace.
  return ReadWholeFile(std::filesystem::path(QUILVANE_SOURCE_DIR) / "tests" / "monitor" / "golden" /
                       "invalid_leg_with_errors.TXT");
}

// ReadFlightLogs splits text into logs. Each test hands it one log and takes the first, ignoring
// the headingSeen flag it takes by reference.
FlightLogText Read(const std::string& text) {
  bool headingSeen = false;
  return ReadFlightLogs(text, headingSeen).front();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(FlightLogComparison, TheSameLegOnAnotherPcIsTheSame) {
  const std::string log = Golden();
  // Another application folder, and a map download that failed while the report was made:
  // the replay neither knows the pilot's folders nor fetches a map.
  std::string posted = ReplaceAll(log, "@APP@/OUTPUT/2004-03-10/", "C:\\Games\\Quilvane\\OUTPUT\\2004-03-10\\");
  // Adds three error lines of a failed map download after the last error line. The comparison must
  // pass over them as well as over the other folder path.
  posted = ReplaceAll(posted, "10.03.2004 10:00:54   \r\n\r\n",
                      "10.03.2004 10:00:54   \r\n"
                      "10.03.2004 10:26:38  Error retrieving URL 'http://www.gcmap.com/cgi-bin/gcmap?x'\r\n"
                      "10.03.2004 10:26:38    12029 - Cannot connect\r\n"
                      "10.03.2004 10:26:38  Chart graphic does not exist: will use default\r\n\r\n");
  ASSERT_NE(posted, log);
  // The differences are computed a second time only to print them on failure.
  EXPECT_TRUE(CompareFlightLogs(Read(posted), Read(log)).empty()) << Joined(CompareFlightLogs(Read(posted), Read(log)));
}

TEST(FlightLogComparison, EachChangedLineIsNamed) {
  const std::string log = Golden();
  struct Case {
    std::string from;
    std::string to;
    std::string says;
  };
  const Case cases[] = {
      {"Aircraft gross weight:  2476.0 lbs", "Aircraft gross weight:  2400.0 lbs",
       "Landing: Aircraft gross weight: the log says \"2400.0 lbs\", the recording gives \"2476.0 lbs\""},
      {"Validation-ID:            2B2 003 A8B", "Validation-ID:            2B2 003 A8C",
       "Validation-ID: the log says \"2B2 003 A8C (Rev. 1)\", the recording gives \"2B2 003 A8B (Rev. 1)\""},
      {"  Max. IAS:               115.0 kts\r\n", "",
       "Enroute: Max. IAS: is missing from the log; the recording gives \"115.0 kts\""},
      {"10.03.2004 10:00:52  ERROR NEW:      [Rate 1x]", "10.03.2004 10:00:52  ERROR RESOLVED: [Rate 1x]",
       "Errors: line 11 the log says \"10.03.2004 10:00:52  ERROR RESOLVED: [Rate 1x]\", the recording gives "
       "\"10.03.2004 10:00:52  ERROR NEW:      [Rate 1x]\""},
      {"FlightLog_10-26-38.JPG", "FlightLog_10-26-39.JPG",
       "the image: the log says \"FlightLog_10-26-39.JPG\", the recording gives \"FlightLog_10-26-38.JPG\""},
      {"Flight Log -- from Quilvane @VERSION@", "Flight Log -- from Quilvane v.9.999 R9",
       "the heading: the log says \"Flight Log -- from Quilvane v.9.999 R9\""},
  };
  // Each case edits one line and looks for its message anywhere in the differences, so further
  // differences the edit causes do not fail it.
  for (const Case& c : cases) {
    const std::string posted = ReplaceAll(log, c.from, c.to);
    ASSERT_NE(posted, log) << c.from;
    const std::vector<std::string> differences = CompareFlightLogs(Read(posted), Read(log));
    EXPECT_NE(Joined(differences).find(c.says), std::string::npos) << c.from << "\n" << Joined(differences);
  }
  // A line added to the log is named as well.
  const std::string added = ReplaceAll(log, "FSUIPC:                   3.455g\r\n",
                                       "FSUIPC:                   3.455g\r\nChecked-By:               me\r\n");
  EXPECT_EQ(Joined(CompareFlightLogs(Read(added), Read(log))),
            "Checked-By: \"me\" is in the log, but not in what the recording gives\n");
}

}  // namespace
}  // namespace quilvane
