// Reading files from outside: only regular files, never more than asked for, and a
// plain reason for everything else.
#include "util/regular_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quilvane {
namespace {

namespace fs = std::filesystem;

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so each test works in a folder of its own under
    // the temp directory.
    m_folder = fs::temp_directory_path() /
               ("quilvane_regular_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears anything an earlier run left behind that never reached TearDown, so every test starts
    // from an empty folder.
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }
  fs::path Write(const std::string& name, const std::string& contents) {
    // Binary mode keeps "\r\n" and NUL bytes as written. The temporary stream is closed at the end
    // of this statement, so the file is complete before its path is returned.
    std::ofstream(m_folder / name, std::ios::binary) << contents;
    return m_folder / name;
  }
  fs::path m_folder;
};

// With a limit of 8, a whole read refuses anything over 8 bytes and returns no bytes. A start read
// never refuses: for the 9-byte case it returns "12345678" with status Read.
TEST_F(RegularFileTest, ReadsWholeFilesUpToTheLimitAndRefusesLargerOnes) {
  struct Case {
    const char* what;
    std::string contents;
    FileReadStatus whole;  // ReadRegularFile with a limit of 8
    std::string start;     // ReadRegularFileStart with a limit of 8
  };
  const Case cases[] = {
      {"empty", "", FileReadStatus::Read, ""},
      {"shorter", "abc", FileReadStatus::Read, "abc"},
      {"exactly the limit", "12345678", FileReadStatus::Read, "12345678"},
      {"one byte more", "123456789", FileReadStatus::TooLarge, "12345678"},
      {"binary", std::string("\0\xFF\r\n\0", 5), FileReadStatus::Read, std::string("\0\xFF\r\n\0", 5)},
  };
  for (const Case& c : cases) {
    // Every case reuses one file name. The ofstream opens it for output without append, so the
    // earlier case's contents are cut away.
    const fs::path file = Write("file.bin", c.contents);
    const FileRead whole = ReadRegularFile(file, 8);
    EXPECT_EQ(whole.status, c.whole) << c.what;
    // A refused whole read must return no partial contents.
    EXPECT_EQ(whole.bytes, c.whole == FileReadStatus::Read ? c.contents : "") << c.what;
    const FileRead start = ReadRegularFileStart(file, 8);
    EXPECT_EQ(start.status, FileReadStatus::Read) << c.what;
    EXPECT_EQ(start.bytes, c.start) << c.what;
  }
}

TEST_F(RegularFileTest, AHugeFileCostsOnlyWhatIsAskedFor) {
  // Sparse: a gigabyte of nothing without a line end, as a damaged FS9.CFG might be.
  const fs::path file = Write("huge.cfg", "");
  // 1 << 30 is 1073741824 bytes, past the 16 MiB limit of 16777216 bytes below. Only the start
  // read's 4096 bytes are expected back.
  fs::resize_file(file, std::uintmax_t{1} << 30);
  EXPECT_EQ(ReadRegularFile(file, 16 * 1024 * 1024).status, FileReadStatus::TooLarge);
  const FileRead start = ReadRegularFileStart(file, 4096);
  EXPECT_EQ(start.status, FileReadStatus::Read);
  EXPECT_EQ(start.bytes.size(), 4096u);
}

TEST_F(RegularFileTest, EverythingButARegularFileIsRefusedWithItsReason) {
  struct Case {
    const char* what;
    // A function instead of a path, so the pipe and the link are made in the fixture's folder only
    // when their case runs.
    std::function<fs::path()> make;
    FileReadStatus status;
    std::string problem;
  };
  std::vector<Case> cases = {
      {"missing", [&] { return m_folder / "none.cfg"; }, FileReadStatus::Missing, "no such file"},
      {"missing folder on the way", [&] { return m_folder / "none" / "FS9.CFG"; }, FileReadStatus::Missing,
       "no such file"},
      {"a folder", [&] { return m_folder; }, FileReadStatus::Folder, "it is a folder"},
  };
#ifndef _WIN32
  // Each of these held the reader up for good, or fed it without end.
  cases.push_back({"a pipe",
                   [&] {
                     // Mode 0600 is read and write for the owner only. An EXPECT inside the lambda
                     // still counts for the test.
                     EXPECT_EQ(mkfifo((m_folder / "FS9.CFG").c_str(), 0600), 0);
                     return m_folder / "FS9.CFG";
                   },
                   FileReadStatus::NotRegular, "not a regular file"});
  cases.push_back({"a link to an endless device",
                   [&] {
                     fs::create_symlink("/dev/zero", m_folder / "zero.cfg");
                     return m_folder / "zero.cfg";
                   },
                   FileReadStatus::NotRegular, "not a regular file"});
  // /dev/null already exists, so this case needs no setup.
  cases.push_back({"a device", [] { return fs::path("/dev/null"); }, FileReadStatus::NotRegular, "not a regular file"});
#endif
  // Each case goes through all three entry points. Every one must give the same status, and none
  // may hand back bytes or an open file.
  for (const Case& c : cases) {
    const fs::path file = c.make();
    const FileRead whole = ReadRegularFile(file, 1024);
    EXPECT_EQ(whole.status, c.status) << c.what;
    EXPECT_EQ(whole.bytes, "") << c.what;
    // The limit is passed, but for these statuses the expected texts do not mention it.
    EXPECT_EQ(FileReadProblem(whole.status, whole.error, 1024), c.problem) << c.what;
    EXPECT_EQ(ReadRegularFileStart(file, 1024).status, c.status) << c.what;
    const OpenedFile opened = OpenRegularFile(file);
    EXPECT_EQ(opened.status, c.status) << c.what;
    EXPECT_EQ(opened.file, nullptr) << c.what;
  }
}

TEST_F(RegularFileTest, TheSizeIsOnlyAHint) {
#ifndef _WIN32
  // The system's own status files say they are empty and hold text all the same.
  const FileRead status = ReadRegularFile("/proc/self/status", 1024 * 1024);
  // ASSERT stops the test here, so the search below never runs on a failed read.
  ASSERT_EQ(status.status, FileReadStatus::Read);
  EXPECT_NE(status.bytes.find("Pid:"), std::string::npos);
#endif
  const fs::path file = Write("small.txt", "contents");
  const OpenedFile opened = OpenRegularFile(file);
  ASSERT_NE(opened.file, nullptr);
  EXPECT_EQ(opened.status, FileReadStatus::Read);
  // "contents" is 8 bytes, the size OpenRegularFile is expected to report for a regular file.
  EXPECT_EQ(opened.size, 8u);
}

TEST(FileReadProblemText, NamesTheLimitAndThePermission) {
  // 1024 * 1024 is expected as "1 MiB" and 65536 as "64 KiB". 1000, which is not a whole number of
  // KiB, is expected in bytes.
  EXPECT_EQ(FileReadProblem(FileReadStatus::TooLarge, {}, 1024 * 1024), "larger than 1 MiB");
  EXPECT_EQ(FileReadProblem(FileReadStatus::TooLarge, {}, 64 * 1024), "larger than 64 KiB");
  EXPECT_EQ(FileReadProblem(FileReadStatus::TooLarge, {}, 1000), "larger than 1000 bytes");
  // The error_code picks the wording: permission_denied with OpenFailed, io_error with ReadFailed.
  // Status Read gives an empty text.
  EXPECT_EQ(FileReadProblem(FileReadStatus::OpenFailed, std::make_error_code(std::errc::permission_denied), 1),
            "no permission to read it");
  EXPECT_EQ(FileReadProblem(FileReadStatus::ReadFailed, std::make_error_code(std::errc::io_error), 1), "read error");
  EXPECT_EQ(FileReadProblem(FileReadStatus::Read, {}, 1), "");
}

}  // namespace
}  // namespace quilvane
