/*
 * Exercises the flight-log writer through a fixture that fills one complete leg record and gives
 * every call a fresh context built from a temporary application folder, a manual clock and a
 * format locale. Each test changes fields of that leg or the locale, then inspects the line list
 * from FlightLogLines, the path chosen by FlightLogPath, or the bytes WriteFlightLog leaves on
 * disk. Several tests parse written files back with CheckFlightLogBytes, so the checker must
 * accept what the writer produced. Disk failures are staged with a small file system or with a
 * file standing where a folder is expected.
 */
#include "records/flight_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "records/flight_log_check.h"
#include "records/leg_texts.h"
#include "support/small_file_system.h"
#include "util/atomic_file.h"
#include "util/date_time.h"
#include "util/paths.h"

namespace quilvane {
namespace {

// A flight log written into a temporary application folder on a manual clock
// (10 March 2004, 12:30:05 local, one hour east of UTC).
class FlightLogTest : public ::testing::Test {
 protected:
  // The folder name carries the process id so parallel test programs do not share it; the clock's
  // -60 minute bias turns local 12:30:05 into 11:30:05 UTC.
  FlightLogTest()
      : m_folder(std::filesystem::temp_directory_path() / ("quilvane-flightlog-" + std::to_string(getpid()))),
        m_clock(MakeDateTime(2004, 3, 10, 12, 30, 5), TimeZoneState{-60, "CET", false}),
        m_folders(m_folder, m_clock) {
    // Clears anything left by an earlier run that had the same process id, so every test starts
    // from an empty folder.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    m_leg.BatonGotUtc = MakeDateTime(2004, 3, 10, 10, 50, 0);
    m_leg.BatonDroppedUtc = MakeDateTime(2004, 3, 10, 11, 25, 30);
    // Take-off 10:54:38 and landing 11:20:00 give 25:22, or 1522 s, of flight time; the distance
    // of 52.3 nm over that gives the 123.7 kt average that later tests expect.
    m_leg.TO_SysTime = MakeDateTime(2004, 3, 10, 10, 54, 38);
    m_leg.TO_FsTime = MakeDateTime(2004, 3, 10, 11, 54, 40);
    m_leg.TO_Lat = 47.458;
    m_leg.TO_Lon = 8.548;
    m_leg.TO_Airport = "LSZH";
    m_leg.TO_GrossWeight = 2400;
    m_leg.LD_SysTime = MakeDateTime(2004, 3, 10, 11, 20, 0);
    m_leg.LD_FsTime = MakeDateTime(2004, 3, 10, 12, 20, 3);
    m_leg.LD_Lat = 46.9122;
    m_leg.LD_Lon = 7.4992;
    m_leg.LD_Airport = "LSZB";
    m_leg.LD_AirportDist = 0.04;
    m_leg.LD_GrossWeight = 2380.5;
    m_leg.ER_Aircraft = "Cessna Skyhawk 172SP";
    m_leg.ER_AircraftType = "P1";
    m_leg.ER_Vne = 163;
    m_leg.ER_Vcruise = 124;
    m_leg.ER_Samples = 4;
    m_leg.ER_SumIAS = 400;
    m_leg.ER_SumWind = -14;
    m_leg.ER_MaxGS = 140;
    m_leg.ER_MaxIAS = 131.26;
    m_leg.ER_MaxAlt = 3100;
    m_leg.ER_CrashTolerance = 1.5;
    m_leg.SU_Distance = 52.3;
  }
  ~FlightLogTest() override {
    // Uses the error_code overload so a failed cleanup cannot throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  // Built on every call so that changes a test makes to the locale or the clock reach the next
  // render; the error-log path points at OUTPUT/TEMP/errors.TXT, which one test fills in by hand.
  FlightLogContext Context() {
    return FlightLogContext{
        m_folders, m_clock, m_locale, "FS2004", "3.455g", m_folder / "OUTPUT" / "TEMP" / "errors.TXT", "v.1.002 R3"};
  }

  // The line that begins with `label` (padded to the label column).
  std::string LineAfter(const std::string& label) {
    // Value labels are right-padded to the shared label column, so a label only matches a line
    // when its padding matches as well.
    const std::string padded = label + std::string(kFlightLogLabelWidth - label.size(), ' ');
    for (const std::string& line : FlightLogLines(m_leg, Context())) {
      // rfind at position 0 is the starts-with test: it only looks for a match beginning at the
      // first character.
      if (line.rfind(padded, 0) == 0) {
        return line.substr(padded.size());
      }
    }
    // A readable marker rather than an empty string, so a failed comparison names the label that
    // was not found.
    return "<no line " + label + ">";
  }

  // Files are stored in the file code page; converting back to UTF-8 lets tests compare them with
  // plain string literals.
  std::string Read(const std::filesystem::path& file) const { return FromFileCodePage(ReadWholeFile(file)); }

  std::filesystem::path m_folder;
  FormatLocale m_locale;
  ManualClock m_clock;
  AppFolders m_folders;
  LegRecord m_leg;
};

TEST_F(FlightLogTest, AveragesOverTheSamplesOrADashWithoutThem) {
  struct Case {
    double samples;
    double sumWind;
    std::string ias;
    std::string wind;
  };
  // ER_SumIAS stays at 400 from the fixture, so 400 / 4 samples always prints 100.0; the wind
  // column is ER_SumWind / 4, for example 9 / 4 = 2.25, which rounds to 2.3.
  const Case cases[] = {
      {4, -14, "100.0 kts", "-3.5 kts"},  // a head wind keeps its minus
      {4, 0, "100.0 kts", "+0.0 kts"},    // no wind still shows a sign
      {4, 0.1, "100.0 kts", "+0.0 kts"},  // rounds to zero: the positive section
      {4, 9, "100.0 kts", "+2.3 kts"},    // 2.25 rounds half away from zero
      {0, -14, "-", "-"},                 // no en-route samples: no averages
  };
  for (const Case& c : cases) {
    m_leg.ER_Samples = c.samples;
    m_leg.ER_SumWind = c.sumWind;
    EXPECT_EQ(LineAfter("  Average IAS:"), c.ias) << c.samples << " " << c.sumWind;
    EXPECT_EQ(LineAfter("  Average Head/Tailwind:"), c.wind) << c.samples << " " << c.sumWind;
  }
}

TEST_F(FlightLogTest, LandingAndSummaryValidity) {
  struct Case {
    bool ldValid;
    bool crashed;
    bool suValid;
    std::int16_t errors;
    std::string landing;
    std::string summary;
  };
  // The landing line shows CRASHED ahead of the plain invalid text, and the summary prints the
  // error count whatever the landing says; 32767 is the largest value the int16 count can hold.
  const Case cases[] = {
      {true, false, true, 0, "VALIDATED", "VALIDATED"},
      {false, true, false, 1, "CRASHED", "not valid! (errors: 1)"},
      {false, false, false, 0, "not valid", "not valid! (errors: 0)"},  // aborted: invalid without an error
      {true, false, false, 32767, "VALIDATED", "not valid! (errors: 32767)"},
  };
  for (const Case& c : cases) {
    m_leg.LD_Valid = c.ldValid;
    m_leg.LD_Crashed = c.crashed;
    m_leg.SU_Valid = c.suValid;
    m_leg.ER_ErrorCount = c.errors;
    const std::vector<std::string> lines = FlightLogLines(m_leg, Context());
    // The record always renders to 53 lines, which is what lets the fixed indexes below name
    // particular rows.
    ASSERT_EQ(lines.size(), 53u);
    EXPECT_EQ(lines[30], "  Valid:                  " + c.landing);
    EXPECT_EQ(lines[39], "  Valid:                  " + c.summary);
    EXPECT_EQ(lines[21], "  Error count:            " + std::to_string(c.errors));
  }
}

TEST_F(FlightLogTest, EachAirportLineNamesItsOwnAirportAndDistance) {
  // 0.44 prints as 0.4, while 1.25 sits exactly on a half and must round up to 1.3.
  m_leg.TO_AirportDist = 0.44;
  m_leg.LD_AirportDist = 1.25;  // 1.3: half away from zero
  const std::vector<std::string> lines = FlightLogLines(m_leg, Context());
  ASSERT_EQ(lines.size(), 53u);
  ASSERT_EQ(lines[3], "Takeoff:");
  EXPECT_EQ(lines[8], "  Airport:                LSZH 0.4nm");
  ASSERT_EQ(lines[24], "Landing:");
  EXPECT_EQ(lines[29], "  Airport:                LSZB 1.3nm");
}

TEST_F(FlightLogTest, DurationsShowTheirTimeOfDayPart) {
  struct Case {
    DayCount takeOff;
    DayCount landing;
    std::string flightTime;
  };
  // The printed duration keeps only the time-of-day part, so 25 hours shows as 01:00:00, and
  // 23:59:30 to 00:01:05 shows 00:01:35 across midnight; equal times print 00:00:00 and are not
  // raised to a minute.
  const Case cases[] = {
      {MakeDateTime(2004, 3, 10, 10, 0, 0), MakeDateTime(2004, 3, 11, 11, 0, 0), "01:00:00"},  // 25 hours
      {MakeDateTime(2004, 3, 10, 23, 59, 30), MakeDateTime(2004, 3, 11, 0, 1, 5), "00:01:35"},
      {MakeDateTime(2004, 3, 10, 10, 0, 0), MakeDateTime(2004, 3, 10, 10, 0, 0), "00:00:00"},
  };
  for (const Case& c : cases) {
    m_leg.TO_SysTime = c.takeOff;
    m_leg.LD_SysTime = c.landing;
    EXPECT_EQ(LineAfter("  Flight time:"), c.flightTime);
  }
  // The baton time is the absolute difference, whichever came first.
  std::swap(m_leg.BatonGotUtc, m_leg.BatonDroppedUtc);
  // 10:50:00 to 11:25:30 is 35:30 whichever of the two fields holds the earlier time.
  EXPECT_EQ(LineAfter("  Baton time:"), "00:35:30");
}

TEST_F(FlightLogTest, FileNameFollowsTheImageOrTheClock) {
  struct Case {
    std::string imagePath;
    std::filesystem::path expected;
  };
  const std::filesystem::path day = m_folder / "OUTPUT" / "2004-03-10";
  // With an image path the log sits beside the image with its extension replaced; the non-ASCII
  // case checks that the replacement works on characters, not bytes. Without an image, the name is
  // taken from the local clock time, 12:30:05.
  const Case cases[] = {
      {Utf8FromPath(day / "FlightLog_12-30-05.JPG"), day / "FlightLog_12-30-05.TXT"},
      {Utf8FromPath(m_folder / PathFromUtf8("Fl\xC3\xBCge") / PathFromUtf8("Bild\xC3\xA9.jpg")),
       m_folder / PathFromUtf8("Fl\xC3\xBCge") / PathFromUtf8("Bild\xC3\xA9.TXT")},  // characters, not bytes
      {"", day / "FlightLog_12-30-05.TXT"},  // no image: named by the current time
  };
  for (const Case& c : cases) {
    m_leg.SU_ImagePath = c.imagePath;
    EXPECT_EQ(FlightLogPath(m_leg, Context()), c.expected) << c.imagePath;
  }
  // 3661 s moves the local clock from 12:30:05 to 13:31:06, and the file name follows.
  m_clock.AdvanceSeconds(3600 + 61);
  EXPECT_EQ(FlightLogPath(m_leg, Context()), day / "FlightLog_13-31-06.TXT");
  EXPECT_TRUE(std::filesystem::is_directory(day)) << "the day's folder is made on the way";
}

TEST_F(FlightLogTest, WritesEveryLineInOrderWithTheErrorLogInside) {
  std::filesystem::create_directories(m_folder / "OUTPUT" / "TEMP");
  // Writes the error log in the file code page with CRLF endings, including one entry that ends in
  // spaces, to check that entries are copied byte for byte.
  std::ofstream(m_folder / "OUTPUT" / "TEMP" / "errors.TXT", std::ios::binary)
      << ToFileCodePage("10.03.2004 11:00:00  ERROR NEW:      [Slew off]\r\n10.03.2004 11:00:00   \r\n");
  m_leg.SU_ImagePath = Utf8FromPath(m_folder / "FlightLog_12-30-05.JPG");
  const ReportFile written = WriteFlightLog(m_leg, Context());
  EXPECT_TRUE(written.written) << written.problem;
  const std::filesystem::path file = written.path;
  EXPECT_EQ(file, m_folder / "FlightLog_12-30-05.TXT");
  const std::string text = Read(file);

  std::string expected;
  // Every rendered line is written followed by CRLF, so the file must equal the line list joined
  // that way.
  for (const std::string& line : FlightLogLines(m_leg, Context())) {
    expected += line + "\r\n";
  }
  EXPECT_EQ(text, expected);
  EXPECT_NE(text.find(" \r\nErrors:\r\n10.03.2004 11:00:00  ERROR NEW:      [Slew off]\r\n10.03.2004 11:00:00   \r\n"
                      "\r\n \r\nSummary:\r\n"),
            std::string::npos)
      << "the copied entries are followed by one empty line";
  // The footer uses UTC: local 12:30:05 minus the one-hour bias gives 11:30:05.
  EXPECT_NE(text.find("\r\nThis file was created on 10/03/2004 11:30:05 UTC\r\n"), std::string::npos)
      << "the local clock converted to UTC";
  EXPECT_NE(text.find("\r\nCreated by Quilvane - https://www.quilvane.org"), std::string::npos);

  // One complete log in the file must parse as exactly one record whose values match its own
  // validation data.
  const auto checks = CheckFlightLogBytes(ReadWholeFile(file));
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].verdict, FlightLogVerdict::Match) << checks[0].problem;
}

TEST_F(FlightLogTest, WithoutAnErrorLogTheErrorsSectionIsOneEmptyLine) {
  const std::vector<std::string> lines = FlightLogLines(m_leg, Context());
  // The heading carries its own CRLF, so once the writer adds the line ending the file shows an
  // empty line under Errors:.
  EXPECT_EQ(lines[32], "Errors:\r\n");
  EXPECT_EQ(lines[31], " ");
  EXPECT_EQ(lines[33], " ");
}

TEST_F(FlightLogTest, EveryValueLabelFillsTheLabelColumn) {
  const std::set<std::string> standAlone = {"Takeoff:", "Enroute:", "Landing:", "Summary:", "Validation-Graphic:"};
  m_leg.SU_ImagePath = "C:\\x\\FlightLog_12-30-05.JPG";
  const std::vector<std::string> lines = FlightLogLines(m_leg, Context());
  int valueLines = 0;
  for (std::size_t i = 3; i < 46; ++i) {
    const std::string& line = lines[i];
    if (line == " " || standAlone.count(line) > 0 || line.rfind("Errors:", 0) == 0) {
      continue;
    }
    ++valueLines;
    const std::size_t colon = line.find(':');
    ASSERT_NE(colon, std::string::npos) << line;
    EXPECT_EQ(line.find_first_not_of(' ', colon + 1), kFlightLogLabelWidth) << line;
  }
  EXPECT_EQ(valueLines, 32);
  EXPECT_EQ(lines[0], "Flight Log -- from Quilvane v.1.002 R3");
  EXPECT_EQ(lines[1], std::string(59, '-'));
  EXPECT_EQ(lines[48], "C:\\x\\FlightLog_12-30-05.JPG");
}

TEST_F(FlightLogTest, PrintedValuesFollowTheLocaleAndStillCheck) {
  // A comma decimal point, a dot thousands separator and a dot date separator; the checker must
  // still match a log printed this way, and it reports the value in its printed form.
  m_locale.decimalSeparator = ',';
  m_locale.thousandsSeparator = '.';
  m_locale.dateSeparator = ".";
  EXPECT_EQ(LineAfter("  System Time UTC:"), "10.03.2004 10:54:38");
  EXPECT_EQ(LineAfter("  Max./Avg. Groundspeed:"), "140,0 kts / 123,7 kts");  // 52.3 nm in 25:22
  EXPECT_EQ(LineAfter("  Max. IAS:"), "131,3 kts");
  const std::filesystem::path file = WriteFlightLog(m_leg, Context()).path;
  const auto checks = CheckFlightLogBytes(ReadWholeFile(file));
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].verdict, FlightLogVerdict::Match) << checks[0].problem;
  EXPECT_EQ(checks[0].values.ER_MaxGS, "140,0 kts / 123,7 kts");
}

TEST_F(FlightLogTest, AnExistingFileIsAppendedTo) {
  const std::filesystem::path file = FlightLogPath(m_leg, Context());
  // Text already in the file must survive both writes, so the log appends instead of replacing.
  AppendTextLine(file, "what was there before");
  WriteFlightLog(m_leg, Context());
  WriteFlightLog(m_leg, Context());
  const std::string text = Read(file);
  EXPECT_EQ(text.rfind("what was there before\r\nFlight Log -- from Quilvane ", 0), 0u) << text.substr(0, 80);
  const auto checks = CheckFlightLogBytes(ReadWholeFile(file));
  // Two writes to the same path give two logs in a row, and each must check on its own.
  ASSERT_EQ(checks.size(), 2u) << "two logs one after the other";
  EXPECT_EQ(checks[0].verdict, FlightLogVerdict::Match);
  EXPECT_EQ(checks[1].verdict, FlightLogVerdict::Match);
}

TEST_F(FlightLogTest, OnAFullDiskTheFileIsWholeOrUnchangedAndTheReasonIsGiven) {
  // Skipped where a small file system cannot be set up, since the test depends on a real
  // out-of-space error.
  testing::SmallFileSystem disk(16);
  if (!disk.Ready()) {
    GTEST_SKIP() << disk.Problem();
  }
  m_leg.SU_ImagePath = Utf8FromPath(disk.Folder() / "FlightLog_12-30-05.JPG");
  const std::filesystem::path file = disk.Folder() / "FlightLog_12-30-05.TXT";
  AppendTextLine(file, "what was there before");
  const std::string before = ReadWholeFile(file);
  // Fill the disk to within a few hundred bytes: far less than a flight log.
  {
    std::ofstream filler(disk.Folder() / "filler", std::ios::binary);
    const std::string block(512, 'x');
    // Writes 512-byte blocks until a write or flush fails, which means the disk is full.
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  // Cutting 300 bytes from the filler frees about that much, too little for a whole log, so the
  // write fails partway through instead of at the start.
  std::filesystem::resize_file(disk.Folder() / "filler", std::filesystem::file_size(disk.Folder() / "filler") - 300);

  const ReportFile full = WriteFlightLog(m_leg, Context());
  EXPECT_FALSE(full.written);
  EXPECT_EQ(full.path, file);
  EXPECT_NE(full.problem.find("space"), std::string::npos) << full.problem;
  // Failure must leave the earlier contents byte for byte and remove the temporary file beside the
  // log.
  EXPECT_EQ(ReadWholeFile(file), before) << "the file is as it was, not cut off";
  EXPECT_FALSE(std::filesystem::exists(TemporaryNameFor(file))) << "no half file is left beside it";

  std::filesystem::remove(disk.Folder() / "filler");
  // With room again the same call succeeds; the earlier plain line is not counted as a log, so one
  // check is expected.
  const ReportFile room = WriteFlightLog(m_leg, Context());
  EXPECT_TRUE(room.written) << room.problem;
  const auto checks = CheckFlightLogBytes(ReadWholeFile(file));
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].verdict, FlightLogVerdict::Match);
}

TEST_F(FlightLogTest, AnUnwritableFolderLosesTheLogButSaysSoWithItsPath) {
  // The image's folder is a file: no line can be written, nothing is thrown.
  std::ofstream(m_folder / "blocked");
  m_leg.SU_ImagePath = Utf8FromPath(m_folder / "blocked" / "FlightLog_12-30-05.JPG");
  const ReportFile written = WriteFlightLog(m_leg, Context());
  // Even on failure the report names the path it tried, and a non-empty problem says why.
  EXPECT_EQ(written.path, m_folder / "blocked" / "FlightLog_12-30-05.TXT");
  EXPECT_FALSE(written.written);
  EXPECT_FALSE(written.problem.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(m_folder / "blocked"));
}

}  // namespace
}  // namespace quilvane
