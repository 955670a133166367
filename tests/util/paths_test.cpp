/*
 * Tests the path helpers: the parent folder of a path written with either separator, simulator
 * paths turned native, text converted to and from the code page files are written in, checking
 * that a path exists and appending lines to a text file.
 */
#include "util/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace quilvane {
namespace {

TEST(Paths, ParentFolder) {
  // The cut is at the last backslash or slash; a name with no separator comes back unchanged.
  EXPECT_EQ(ParentFolder("C:\\FS9\\Aircraft\\b737\\aircraft.cfg"), "C:\\FS9\\Aircraft\\b737");
  EXPECT_EQ(ParentFolder("aircraft.cfg"), "aircraft.cfg");
  EXPECT_EQ(ParentFolder("/home/p/fs9/aircraft.cfg"), "/home/p/fs9");
  EXPECT_EQ(ParentFolder("C:\\FS9/Aircraft\\x"), "C:\\FS9/Aircraft");
  EXPECT_EQ(ParentFolder(""), "");
}

TEST(Paths, SimulatorPathsBecomeNative) {
#ifdef _WIN32
  EXPECT_EQ(Utf8FromPath(NativePathFromSimulator("C:\\FS9\\FS9.CFG")), "C:\\FS9\\FS9.CFG");
#else
  // Off Windows each backslash becomes a slash.
  EXPECT_EQ(Utf8FromPath(NativePathFromSimulator("/tmp/fs9\\Aircraft\\b737\\aircraft.cfg")),
            "/tmp/fs9/Aircraft/b737/aircraft.cfg");
#endif
  EXPECT_EQ(Utf8FromPath(PathFromUtf8("Caf\xC3\xA9")), "Caf\xC3\xA9");
}

TEST(Paths, FileCodePageRoundTrip) {
  const std::string text = "N5\xC2\xB0 51.710' caf\xC3\xA9";
  EXPECT_EQ(FromFileCodePage(ToFileCodePage(text)), text);
#ifdef _WIN32
  // Western Windows writes one byte a character.
  EXPECT_EQ(ToFileCodePage(text), "N5\xB0 51.710' caf\xE9");
#else
  // Off Windows the text passes unchanged.
  EXPECT_EQ(ToFileCodePage(text), text);
#endif
  EXPECT_EQ(ToFileCodePage(""), "");
}

TEST(Paths, PathExistsAndAppendTextLine) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quilvane_paths_test";
  // Removes anything an earlier run left, so the first checks start from nothing; an empty path
  // does not exist.
  std::filesystem::remove_all(folder);
  EXPECT_FALSE(PathExists(folder));
  EXPECT_FALSE(PathExists({}));
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(PathExists(folder));
  const std::filesystem::path file = folder / "log.txt";
  EXPECT_FALSE(PathExists(file));
  // Each call appends its line and a CR LF, creating the file on the first call.
  AppendTextLine(file, "first");
  AppendTextLine(file, "second");
  EXPECT_TRUE(PathExists(file));
  {
    // Closed before the folder is removed: Windows refuses to delete an open file.
    std::ifstream in(file, std::ios::binary);
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "first\r\nsecond\r\n");
  }
  // A file in a missing folder cannot be opened: the line is lost, nothing fails.
  AppendTextLine(folder / "missing" / "x.txt", "lost");
  EXPECT_FALSE(PathExists(folder / "missing"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quilvane
