/*
 * Tests the log verification command by running it in-process on golden flight logs, altered
 * copies and direct values. Each test checks the exit code and the exact text written to the two
 * streams. The fixture gives each test a scratch folder named after the process id, removed before
 * and after, where altered logs are written. PrintedId reads the ID a golden log states, so the
 * expectations follow the golden files.
 */
#include "quilvane-verify/verify_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/app_folders.h"
#include "records/cls_validate.h"
#include "util/paths.h"
#include "util/text.h"

namespace quilvane {
namespace {

std::filesystem::path Golden(const std::string& name) {
  return std::filesystem::path(QUILVANE_SOURCE_DIR) / "tests" / "monitor" / "golden" / name;
}

class VerifyCommandTest : public ::testing::Test {
 protected:
  // Removing first clears leftovers from an earlier run with the same process id.
  VerifyCommandTest()
      : m_folder(std::filesystem::temp_directory_path() / ("quilvane-verify-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  ~VerifyCommandTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  int Run(const std::vector<std::string>& arguments) {
    // Both streams are emptied so that each Run's checks see only that call's output.
    m_out.str("");
    m_err.str("");
    return RunVerifyCommand(arguments, m_out, m_err);
  }

  // A copy of a golden log with one text replaced.
  std::string Tampered(const std::string& golden, const std::string& from, const std::string& to) {
    const std::string original = ReadWholeFile(Golden(golden));
    const std::string changed = ReplaceAll(original, from, to);
    // Guards against a replacement that matched nothing, which would leave the copy an unaltered
    // log; the searched text is printed on failure.
    EXPECT_NE(changed, original) << from;
    // The counter keeps copies of one golden log apart when a test makes several.
    const std::filesystem::path file = m_folder / ("tampered-" + std::to_string(++m_tampered) + "-" + golden);
    std::ofstream(file, std::ios::binary) << changed;
    return Utf8FromPath(file);
  }

  std::filesystem::path m_folder;
  std::ostringstream m_out;
  std::ostringstream m_err;
  int m_tampered = 0;
};

// The ID printed in a golden log's "Validation-ID:" line.
std::string PrintedId(const std::string& golden) {
  const std::string log = ReadWholeFile(Golden(golden));
  const std::string label = "\r\nValidation-ID:            ";
  const std::size_t at = log.find(label);
  // The ID is taken as the 11 characters after the padded label. The label includes the preceding
  // line end, so only a line that starts with it counts.
  return at == std::string::npos ? "<no ID line>" : log.substr(at + label.size(), 11);
}

TEST_F(VerifyCommandTest, MatchingLogsExitZeroAndSayWhichIdMatched) {
  const std::string clean = Utf8FromPath(Golden("clean_leg.TXT"));
  const std::string crash = Utf8FromPath(Golden("crash.TXT"));
  EXPECT_EQ(Run({clean, crash}), kVerifyAllMatch) << m_out.str();
  EXPECT_NE(m_out.str().find(clean + ": match (Validation-ID " + PrintedId("clean_leg.TXT") + ", Rev. 1)\n"),
            std::string::npos)
      << m_out.str();
  EXPECT_NE(m_out.str().find(crash + ": match"), std::string::npos);
  EXPECT_TRUE(m_err.str().empty());
}

TEST_F(VerifyCommandTest, OneBadFileMakesTheExitCodeOneAndIsNamed) {
  const std::string clean = Utf8FromPath(Golden("clean_leg.TXT"));
  struct Case {
    std::string file;
    std::string says;
  };
  // Each case alters or names one file: a changed value, an unknown revision, a removed ID label,
  // a missing path and a folder. Each is checked beside the clean golden log.
  const Case cases[] = {
      {Tampered("clean_leg.TXT", "53.9 nm\r\n", "54.9 nm\r\n"),
       ": MISMATCH: printed Validation-ID \"" + PrintedId("clean_leg.TXT") + "\" (Rev. 1), but the values give \""},
      {Tampered("clean_leg.TXT", "(Rev. 1)", "(Rev. 2)"), ": MISMATCH: printed Validation-ID \"" +
                                                              PrintedId("clean_leg.TXT") +
                                                              "\" (Rev. 2), but revision 2 is unknown (only 1 exists)"},
      {Tampered("clean_leg.TXT", "Validation-ID:", "Validation:"), ": not a flight log (missing Validation-ID:)"},
      {Utf8FromPath(m_folder / "missing.TXT"), ": cannot check: no such file"},
      {Utf8FromPath(m_folder), ": cannot check: not a file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run({clean, c.file}), kVerifyNotAllMatch) << c.file;
    EXPECT_NE(m_out.str().find(c.file + c.says), std::string::npos) << m_out.str();
    // A bad file does not stop the run: the clean log listed first still gets its match line.
    EXPECT_NE(m_out.str().find(clean + ": match"), std::string::npos) << "the other files are still checked";
  }
  // A mismatch lists what was compared, as read.
  Run({cases[0].file});
  // The listing shows each compared field padded to one column, with its value as read, here the
  // tampered distance.
  EXPECT_NE(m_out.str().find("    SU_Distance \"54.9 nm\"\n"), std::string::npos) << m_out.str();
  EXPECT_NE(m_out.str().find("    ER_MaxGS    \"140.0 kts / 120.7 kts\"\n"), std::string::npos) << m_out.str();
}

TEST_F(VerifyCommandTest, EachLogsVerdictFollowsItsMatch) {
  struct Case {
    const char* golden;
    const char* leg;
  };
  const Case cases[] = {
      {"clean_leg.TXT", "VALIDATED"},
      {"invalid_leg_with_errors.TXT", "not valid (errors: 4)"},
      {"crash.TXT", "CRASHED (errors: 1)"},
      {"abort_before_takeoff.TXT", "ABORTED by the pilot (errors: 0), before take-off"},
  };
  for (const Case& c : cases) {
    const std::string file = Utf8FromPath(Golden(c.golden));
    EXPECT_EQ(Run({file}), kVerifyAllMatch) << m_out.str();
    // The whole output is compared, so a matching log prints exactly three lines: the match, the
    // leg verdict and the self-check.
    EXPECT_EQ(m_out.str(), file + ": match (Validation-ID " + PrintedId(c.golden) + ", Rev. 1)\n    leg: " + c.leg +
                               "\n    the log agrees with itself\n");
  }
}

// The organiser's case: the count of an invalid leg edited to 0, its verdicts to
// VALIDATED and the ID recomputed with --values. The ID matches; the log does not
// agree with itself, and each reason has its own line.
TEST_F(VerifyCommandTest, AnEditedLogWithARecomputedIdMatchesButFailsItsOwnChecks) {
  const std::string golden = "invalid_leg_with_errors.TXT";
  // These values describe the invalid leg with its verdict set to VALIDATED; the tool prints the
  // ID they give.
  ASSERT_EQ(Run({"--values", "10/03/2004 09:00:02", "N47\xC2\xB0 27.480' / E8\xC2\xB0 32.880'", "10/03/2004 09:26:37",
                 "N46\xC2\xB0 54.732' / E7\xC2\xB0 29.952'", "120.0 kts / 121.6 kts", "[P1] Cessna Skyhawk 172SP",
                 "1900 ft", "53.9 nm", "VALIDATED"}),
            kVerifyAllMatch);
  // The printed ID is the first 11 characters of the output, the same length PrintedId reads from
  // a log.
  const std::string newId = m_out.str().substr(0, 11);
  std::string edited = ReadWholeFile(Golden(golden));
  edited = ReplaceAll(edited, "Error count:            4", "Error count:            0");
  edited = ReplaceAll(edited, "  Valid:                  not valid!!", "  Valid:                  VALIDATED");
  edited = ReplaceAll(edited, "not valid! (errors: 4)", "VALIDATED");
  // With the stated ID swapped for the recomputed one, the ID check passes and only the log's own
  // checks can fail.
  edited = ReplaceAll(edited, PrintedId(golden), newId);
  const std::filesystem::path file = m_folder / "edited.TXT";
  std::ofstream(file, std::ios::binary) << edited;

  EXPECT_EQ(Run({Utf8FromPath(file)}), kVerifyNotAllMatch);
  const std::string out = m_out.str();
  EXPECT_NE(out.find(": match (Validation-ID " + newId + ", Rev. 1)\n    leg: VALIDATED\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n    INCONSISTENT: the error count is 0, but the copied error log holds 4 counted errors"),
            std::string::npos)
      << out;
  // The line that a consistent log ends with must be absent.
  EXPECT_EQ(out.find("agrees with itself"), std::string::npos) << out;

  // The same for a script: one JSON object, each reason a list entry.
  EXPECT_EQ(Run({"--json", Utf8FromPath(file), Utf8FromPath(Golden("crash.TXT"))}), kVerifyNotAllMatch);
  const std::string json = m_out.str();
  // rfind at 0 tests that the output starts with this text; the top-level ok is false because one
  // of the logs fails.
  EXPECT_EQ(json.rfind("{\"ok\": false, \"logs\": [\n", 0), 0u) << json;
  EXPECT_NE(json.find("\"id\": \"match\", \"printedId\": \"" + newId + "\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"consistent\": false, \"inconsistencies\": [\"the error count is 0, but the copied error "
                      "log holds 4 counted errors (\\\"ERROR NEW\\\" entries"),
            std::string::npos)
      << json;
  // The crash log stays consistent and ok within the same JSON run, so one failing log does not
  // affect the other log's entry.
  EXPECT_NE(json.find("\"leg\": \"CRASHED (errors: 1)\", \"errorCount\": 1, \"tookOff\": true, \"unmonitored\": [], "
                      "\"consistent\": true, \"inconsistencies\": [], \"ok\": true}"),
            std::string::npos)
      << json;
}

TEST_F(VerifyCommandTest, ValuesGiveTheIdOfTheConfirmationWindow) {
  // The example of the confirmation window's hints; the inputs are trimmed as there.
  const std::vector<std::string> values = {"--values",
                                           "07.02.2005 10:54:38",
                                           "N5\xC2\xB0 51.710' / W60\xC2\xB0 37.117' ",
                                           "07.02.2005 12:58:38",
                                           "N6\xC2\xB0 0.000' / W58\xC2\xB0 12.500'",
                                           "404.5 kts / 302.2 kts",
                                           "[P1] P-38L \"Jane\" w/tanks",
                                           "30082 ft",
                                           "626.5 nm",
                                           " VALIDATED"};
  // The expected ID comes from the record class itself, so the command must give what GenerateID
  // gives. The trailing blank of the take-off location and the leading blank of the verdict are
  // absent here, so the command must trim them.
  clsValidate expected;
  expected.TO_SysTime = "07.02.2005 10:54:38";
  expected.TO_Location = "N5\xC2\xB0 51.710' / W60\xC2\xB0 37.117'";
  expected.LD_SysTime = "07.02.2005 12:58:38";
  expected.LD_Location = "N6\xC2\xB0 0.000' / W58\xC2\xB0 12.500'";
  expected.ER_MaxGS = "404.5 kts / 302.2 kts";
  expected.ER_Aircraft = "[P1] P-38L \"Jane\" w/tanks";
  expected.ER_MaxAlt = "30082 ft";
  expected.SU_Distance = "626.5 nm";
  expected.SU_Valid = "VALIDATED";
  EXPECT_EQ(Run(values), kVerifyAllMatch) << m_err.str();
  EXPECT_EQ(m_out.str(), expected.GenerateID() + " (Rev. 1)\n");
}

TEST_F(VerifyCommandTest, TheGoldenLogsValuesGiveItsPrintedId) {
  // These are the clean golden log's values, so they must reproduce its printed ID.
  EXPECT_EQ(Run({"--values", "10/03/2004 09:00:02", "N47\xC2\xB0 27.480' / E8\xC2\xB0 32.880'", "10/03/2004 09:26:49",
                 "N46\xC2\xB0 54.732' / E7\xC2\xB0 29.952'", "140.0 kts / 120.7 kts", "[P1] Cessna Skyhawk 172SP",
                 "3100 ft", "53.9 nm", "VALIDATED"}),
            kVerifyAllMatch);
  EXPECT_EQ(m_out.str(), PrintedId("clean_leg.TXT") + " (Rev. 1)\n");
}

TEST_F(VerifyCommandTest, UsageErrorsExitTwo) {
  // No arguments, three values where nine fields are needed, --values with none, an unknown
  // option, and "--" with no file all count as usage errors.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"--values", "only", "three", "values"}, {"--values"}, {"--frobnicate", "log.TXT"}, {"--"},
  };
  for (const auto& arguments : cases) {
    EXPECT_EQ(Run(arguments), kVerifyUsageError) << arguments.size();
    EXPECT_NE(m_err.str().find("Usage:"), std::string::npos);
    EXPECT_TRUE(m_out.str().empty());
  }
  // Help goes to the output stream and counts as kVerifyAllMatch.
  EXPECT_EQ(Run({"--help"}), kVerifyAllMatch);
  EXPECT_NE(m_out.str().find("It is not a signature"), std::string::npos) << m_out.str();
  EXPECT_NE(m_out.str().find("quilvane-verify --values TO_SysTime TO_Location LD_SysTime LD_Location ER_MaxGS "
                             "ER_Aircraft ER_MaxAlt SU_Distance SU_Valid"),
            std::string::npos)
      << m_out.str();
  // After "--" a name that begins with a dash is a file.
  EXPECT_EQ(Run({"--", "-odd-name.TXT"}), kVerifyNotAllMatch);
  // The missing file is reported by name like any other unreadable log.
  EXPECT_NE(m_out.str().find("-odd-name.TXT: cannot check: no such file"), std::string::npos);
}

}  // namespace
}  // namespace quilvane
