/*
 * Tests ReadIniString, which finds a key in a section of an INI-style file and returns its value
 * as UTF-8, or the given default. Each fixture test writes its files into a folder of its own
 * under the temporary directory and passes their paths as UTF-8. Any file that cannot be read as
 * configuration, whatever the reason, yields the default.
 */
#include "util/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "util/paths.h"

namespace quilvane {
namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the test's name, so no two tests of this fixture share files.
    m_folder = std::filesystem::temp_directory_path() /
               ("quilvane_ini_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override {
    std::error_code ignored;
    // Cleanup errors are swallowed rather than thrown.
    std::filesystem::remove_all(m_folder, ignored);
  }
  std::string Write(const std::string& name, const std::string& contents) {
    const std::filesystem::path file = m_folder / name;
    // Binary mode keeps the bytes as given, CR LF included; the temporary stream closes at the end
    // of the statement, so the file is complete before anything reads it.
    std::ofstream(file, std::ios::binary) << contents;
    return Utf8FromPath(file);
  }
  std::filesystem::path m_folder;
};

TEST_F(IniFileTest, FindsValuesWithoutRegardToCase) {
  // Sections and keys match regardless of case, blanks around keys, around values and inside the
  // brackets are dropped, CR LF and LF lines both work, and surrounding quotes go while the blanks
  // inside them stay.
  const std::string file = Write("FS9.CFG",
                                 "; a comment\r\n"
                                 "[Main]\r\n"
                                 "Realism=0\r\n"
                                 "[REALISM]\r\n"
                                 "  CRASH_DETECTION = 1  \r\n"
                                 "crash_detection=0\r\n"
                                 "Quoted=\"with blanks \"\r\n"
                                 "Empty=\r\n"
                                 "[ realism ]\n"
                                 "Later=2\n");
  EXPECT_EQ(ReadIniString(file, "realism", "Crash_Detection", "x"), "1");  // first match wins
  EXPECT_EQ(ReadIniString(file, "Main", "REALISM", "x"), "0");
  EXPECT_EQ(ReadIniString(file, "REALISM", "Quoted", "x"), "with blanks ");
  EXPECT_EQ(ReadIniString(file, "REALISM", "Empty", "x"), "");
  EXPECT_EQ(ReadIniString(file, "REALISM", "Later", "x"), "2");  // a section may appear twice
  EXPECT_EQ(ReadIniString(file, "REALISM", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ReadIniString(file, "Nowhere", "Realism", "dflt"), "dflt");
}

TEST_F(IniFileTest, ValuesAreCutAt199CharactersAndAtNul) {
  const std::string file =
      Write("long.ini", "[s]\nlong=" + std::string(300, 'a') + "\nnul=ab" + std::string(1, '\0') + "cd\n");
  EXPECT_EQ(ReadIniString(file, "s", "long", ""), std::string(199, 'a'));
  EXPECT_EQ(ReadIniString(file, "s", "nul", ""), "ab");
}

TEST_F(IniFileTest, AnsiValuesComeBackAsUtf8) {
  const std::string file = Write("ansi.ini", "[s]\ntitle=Caf\xE9\n");
  // A single byte above 127 comes back as a two-byte UTF-8 sequence.
  EXPECT_EQ(ReadIniString(file, "s", "title", ""), "Caf\xC3\xA9");
}

TEST_F(IniFileTest, MissingEmptyAndBinaryFilesGiveTheDefault) {
  EXPECT_EQ(ReadIniString(Utf8FromPath(m_folder / "none.cfg"), "s", "k", "d"), "d");
  EXPECT_EQ(ReadIniString(Write("empty.cfg", ""), "s", "k", "d"), "d");
  std::string binary;
  // 4 KiB of a repeating byte pattern that is not text.
  for (int i = 0; i < 4096; ++i) {
    binary += static_cast<char>((i * 7919) & 0xFF);
  }
  EXPECT_EQ(ReadIniString(Write("binary.cfg", binary), "s", "k", "d"), "d");
  // Unclosed and stray brackets, a line without '=', an empty key and a key that is not valid
  // UTF-8 yield no match for k in s.
  EXPECT_EQ(ReadIniString(Write("garbled.cfg", "[s\n=\n[\nk\n]]]\n\xC3\x28=1\n"), "s", "k", "d"), "d");
  EXPECT_EQ(ReadIniString(Utf8FromPath(m_folder), "s", "k", "d"), "d");  // a folder, not a file
#ifndef _WIN32
  // Off Windows an empty file name also gives the default.
  EXPECT_EQ(ReadIniString("", "windows", "device", "d"), "d");
#endif
}

#ifndef _WIN32
TEST_F(IniFileTest, PipesDevicesAndHugeFilesAreNeverReadAndGiveTheDefault) {
  // A pipe held the reader up for good, and a device fed it without end.
  ASSERT_EQ(mkfifo((m_folder / "FS9.CFG").c_str(), 0600), 0);
  // The default must come back without waiting for a writer on the pipe, or the test hangs here.
  EXPECT_EQ(ReadIniString(Utf8FromPath(m_folder / "FS9.CFG"), "REALISM", "CrashDetection", "0"), "0");
  // The link leads to a device that never runs out of bytes; reading through it must still end
  // with the default.
  std::filesystem::create_symlink("/dev/zero", m_folder / "zero.cfg");
  EXPECT_EQ(ReadIniString(Utf8FromPath(m_folder / "zero.cfg"), "s", "k", "d"), "d");
  // Past 16 MiB it is no configuration file, whatever it holds at its start.
  const std::string big = Write("big.cfg", "[s]\nk=found\n");
  // resize_file pads with zero bytes, so only the size differs from the readable case: one byte
  // over 16 MiB is refused, exactly 16 MiB is read.
  std::filesystem::resize_file(PathFromUtf8(big), 16 * 1024 * 1024 + 1);
  EXPECT_EQ(ReadIniString(big, "s", "k", "d"), "d");
  std::filesystem::resize_file(PathFromUtf8(big), 16 * 1024 * 1024);
  EXPECT_EQ(ReadIniString(big, "s", "k", "d"), "found");
}
#endif

#ifdef _WIN32
TEST(WindowsIni, BareFileNamesLieInTheWindowsFolder) {
  // WindowsFolder ends in a backslash, and a name with no folder is looked up there.
  const std::string folder = WindowsFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  const std::filesystem::path file = PathFromUtf8(folder + "quilvane_probe.ini");
  std::ofstream(file, std::ios::binary) << "[probe]\r\nkey=found\r\n";
  EXPECT_EQ(ReadIniString("quilvane_probe.ini", "probe", "key", "d"), "found");
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  // The empty name means WIN.INI there: a missing key still gives the default.
  EXPECT_EQ(ReadIniString("", "no such section", "k", "d"), "d");
}
#endif

}  // namespace
}  // namespace quilvane
