/*
 * Covers the system and error logs written under a temporary application folder on a manual clock
 * set two seconds before midnight. Each line is stamped with the clock's date and time and
 * appended in the file code page with CRLF. The system log sits in a per-day folder chosen at each
 * write, and the error log under OUTPUT/TEMP is named after the leg start. Error lines are also
 * written to the system log. Folders are recreated when they go missing, and a write that cannot
 * happen loses only that line.
 */
#include "records/logs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "util/date_time.h"
#include "util/paths.h"

namespace quilvane {
namespace {

class LogsTest : public ::testing::Test {
 protected:
  LogsTest()
      : m_folder(std::filesystem::temp_directory_path() / ("quilvane-logs-" + std::to_string(getpid()))),
        m_clock(MakeDateTime(2004, 3, 10, 23, 59, 58)),
        m_folders(m_folder, m_clock),
        m_logs(m_folders, m_clock, m_locale) {
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  ~LogsTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  // A file's text as UTF-8 (log files are in the system's code page).
  std::string Read(const std::filesystem::path& file) const { return FromFileCodePage(ReadWholeFile(file)); }

  std::filesystem::path m_folder;
  FormatLocale m_locale;
  ManualClock m_clock;
  AppFolders m_folders;
  Logs m_logs;
};

TEST_F(LogsTest, LinesAreStampedAppendedInOrderAndEndWithCrLf) {
  m_logs.WriteSystemLog("first");
  m_logs.WriteSystemLog("second");
  EXPECT_EQ(Read(m_folder / "OUTPUT" / "2004-03-10" / "SystemLog.TXT"),
            "10.03.2004 23:59:58  first\r\n10.03.2004 23:59:58  second\r\n");
}

TEST_F(LogsTest, AWriteAfterMidnightGoesToTheNewDay) {
  m_logs.WriteSystemLog("before");
  // Three seconds moves 23:59:58 to 00:00:01, so the line and the path both move to the next day's
  // folder.
  m_clock.AdvanceSeconds(3);
  m_logs.WriteSystemLog("after");
  EXPECT_EQ(Read(m_folder / "OUTPUT" / "2004-03-11" / "SystemLog.TXT"), "11.03.2004 00:00:01  after\r\n");
  EXPECT_EQ(m_logs.SystemLogPath(), m_folder / "OUTPUT" / "2004-03-11" / "SystemLog.TXT");
}

TEST_F(LogsTest, ErrorLinesStandInBothLogs) {
  // Before SetLegStart the file name comes from a leg start of zero.
  EXPECT_EQ(m_logs.ErrorLogPath().filename(), "$ERRORS_1899-12-30--00-00-00.TXT") << "before any leg";
  m_logs.SetLegStart(MakeDateTime(2004, 3, 10, 22, 59, 1));
  m_logs.WriteErrorLog("ERROR NEW:      [Slew off]");
  EXPECT_EQ(Read(m_folder / "OUTPUT" / "TEMP" / "$ERRORS_2004-03-10--22-59-01.TXT"),
            "10.03.2004 23:59:58  ERROR NEW:      [Slew off]\r\n");
  EXPECT_EQ(Read(m_logs.SystemLogPath()), "10.03.2004 23:59:58  ERROR NEW:      [Slew off]\r\n");
}

TEST_F(LogsTest, FoldersComeBackAndAnImpossibleFolderLosesOnlyTheLine) {
  m_logs.WriteSystemLog("one");
  // The day folder is made again on the next write, so the second line starts a new file.
  std::filesystem::remove_all(m_folder / "OUTPUT");
  m_logs.WriteSystemLog("two");
  EXPECT_EQ(Read(m_logs.SystemLogPath()), "10.03.2004 23:59:58  two\r\n");

  // A file where the OUTPUT folder should be: nothing can be written, nothing fails.
  std::filesystem::remove_all(m_folder / "OUTPUT");
  // A file in OUTPUT's place makes both writes fail quietly; the DATA folder is unaffected.
  std::ofstream(m_folder / "OUTPUT") << "in the way";
  m_logs.WriteSystemLog("lost");
  m_logs.WriteErrorLog("lost too");
  EXPECT_EQ(Read(m_folder / "OUTPUT"), "in the way");
  EXPECT_EQ(m_folders.DataFolder(), m_folder / "DATA");
  EXPECT_TRUE(std::filesystem::is_directory(m_folder / "DATA"));
}

TEST_F(LogsTest, ReadWholeFileOfMissingAndEmptyFiles) {
  // A missing file reads as empty, the same as an empty one.
  EXPECT_EQ(ReadWholeFile(m_folder / "missing.txt"), "");
  std::ofstream(m_folder / "empty.txt").close();
  EXPECT_EQ(ReadWholeFile(m_folder / "empty.txt"), "");
  AppendLine(m_folder / "x.txt", "caf\xC3\xA9");
  // AppendLine stores the text in the file code page plus CRLF, and Read converts it back to the
  // original UTF-8.
  EXPECT_EQ(ReadWholeFile(m_folder / "x.txt"), ToFileCodePage("caf\xC3\xA9") + "\r\n");
  EXPECT_EQ(Read(m_folder / "x.txt"), "caf\xC3\xA9\r\n");
}

}  // namespace
}  // namespace quilvane
