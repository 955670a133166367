/*
 * Checks that SimFiles writes the simulator and aircraft configuration files with the values the
 * realism and weather rules read, in the places the published folder texts lead to. Each test
 * builds a SimFiles from Setup, which points at temporary appdata and install folders under a
 * per-test root. It then calls a Write method that reports failure through a problem string, and
 * reads the result back with the INI reader. Other cases check that aircraft titles become folder
 * names that stay inside the Aircraft folder. They also check that a file quilvane-sim did not
 * write, or one reached through a link, is refused and left untouched.
 */
#include "sim/sim_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "util/ini_file.h"
#include "util/paths.h"

namespace quilvane::sim {
namespace {

namespace fs = std::filesystem;

class SimFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps concurrent runs apart, and remove_all clears anything left under the
    // same name before the test starts.
    m_root = fs::temp_directory_path() / ("quilvane-sim-files-" + std::to_string(std::random_device()()));
    fs::remove_all(m_root);
  }
  void TearDown() override { fs::remove_all(m_root); }

  // The bool selects the FS2002 layout, which the Fs2002 test expects to keep its file in the
  // install folder and create nothing under appdata.
  SimFilesSetup Setup(bool fs2002) const { return {m_root / "appdata", m_root / "install", fs2002}; }

  static std::string Read(const fs::path& file, const char* section, const char* key) {
    // The "<missing>" fallback lets a rule tell an absent key from an empty or zero value.
    return ReadIniString(Utf8FromPath(file), section, key, "<missing>");
  }

  fs::path m_root;
};

// The settings the realism and weather rules read, with what passes.
struct RuleKey {
  const char* section;
  const char* key;
  // Receives the raw text read back from the file; boolean keys accept three spellings of the
  // word, and numeric keys are compared after atof.
  std::function<bool(const std::string&)> passes;
};

// atof turns an absent or non-numeric value into 0, so the DisableTurbulence rule rejects
// "<missing>" explicitly; otherwise a missing key would pass as turbulence left on.
const RuleKey kRuleKeys[] = {
    {"REALISM", "CrashDetection", [](const std::string& v) { return std::atof(v.c_str()) == 1; }},
    {"REALISM", "StressDamage", [](const std::string& v) { return v == "True" || v == "TRUE" || v == "true"; }},
    {"REALISM", "UnlimitedFuel", [](const std::string& v) { return v == "False" || v == "FALSE" || v == "false"; }},
    {"Weather", "LoadWeather", [](const std::string& v) { return std::atof(v.c_str()) == 1; }},
    {"Weather", "DownloadWindsAloft", [](const std::string& v) { return std::atof(v.c_str()) == 1; }},
    {"Weather", "DisableTurbulence",
     [](const std::string& v) { return v != "<missing>" && std::atof(v.c_str()) == 0; }},
};

TEST_F(SimFilesTest, GoodAndBadSettingsPassAndFailTheRules) {
  SimFiles files(Setup(false));
  const fs::path expected = m_root / "appdata" / "Microsoft" / "FS9" / "FS9.CFG";
  std::string problem;
  // Writing good and then bad through the same SimFiles also checks that the second write replaces
  // the file the first one made.
  for (const bool good : {true, false}) {
    ASSERT_TRUE(files.WriteSimConfig(good, good, problem)) << problem;
    EXPECT_EQ(files.SimConfigPath(), expected);
    for (const RuleKey& rule : kRuleKeys) {
      const std::string value = Read(expected, rule.section, rule.key);
      EXPECT_EQ(rule.passes(value), good) << rule.key << "=" << value;
    }
    // CrashTolerance has no pass rule of its own and must read exactly 1 when the settings are
    // good and 0 when they are bad.
    EXPECT_EQ(std::atof(Read(expected, "REALISM", "CrashTolerance").c_str()), good ? 1.0 : 0.0);
  }
  // Realism and weather go bad on their own.
  ASSERT_TRUE(files.WriteSimConfig(true, false, problem));
  // The first flag governs the REALISM section and the second the Weather section, as these two
  // reads show.
  EXPECT_EQ(Read(expected, "REALISM", "CrashDetection"), "1");
  EXPECT_EQ(Read(expected, "Weather", "LoadWeather"), "0");
}

TEST_F(SimFilesTest, Fs2002KeepsItsFileInTheInstallationFolder) {
  SimFiles files(Setup(true));
  std::string problem;
  ASSERT_TRUE(files.WriteSimConfig(true, true, problem)) << problem;
  // Found the way the client finds it: the installation folder text + the file name.
  const fs::path found = NativePathFromSimulator(files.InstallationFolderText() + "FS2002.CFG");
  EXPECT_EQ(found, files.SimConfigPath());
  EXPECT_EQ(Read(found, "REALISM", "CrashDetection"), "1");
  // The FS2002 layout writes nothing under the application-data folder.
  EXPECT_FALSE(fs::exists(m_root / "appdata"));
}

TEST_F(SimFilesTest, TheAircraftFileIsWhereTheTwoPublishedPathsLead) {
  SimFiles files(Setup(false));
  std::string problem;
  // The spaces in the title become underscores in both the folder name and the .air file name.
  ASSERT_TRUE(files.WriteAircraftConfig("Beech King Air 350", 263, 220, problem)) << problem;
  const std::string install = files.InstallationFolderText();
  ASSERT_FALSE(install.empty());
  // The install text ends in the native separator, so a relative path can be appended to it
  // directly.
  EXPECT_EQ(install.back(), static_cast<char>(fs::path::preferred_separator));
  EXPECT_EQ(files.AircraftPathText(), "Aircraft\\Beech_King_Air_350\\Beech_King_Air_350.air");
  // The client takes the folder of installation + model path and appends the file name.
  const fs::path cfg = NativePathFromSimulator(ParentFolder(install + files.AircraftPathText()) + "\\AIRCRAFT.CFG");
  EXPECT_EQ(cfg, files.AircraftConfigPath());
  EXPECT_EQ(Read(cfg, "Reference Speeds", "max_indicated_speed"), "263");
  EXPECT_EQ(Read(cfg, "Reference Speeds", "cruise_speed"), "220");
  EXPECT_EQ(Read(cfg, "fltsim.0", "title"), "Beech King Air 350");
}

TEST_F(SimFilesTest, TitlesNeverLeadOutOfTheAircraftFolder) {
  // In the expected folders, runs of characters other than letters and digits become one
  // underscore between words and vanish at either end. For example, "Ça va 123" gives "a_va_123",
  // an empty result falls back to "aircraft", and a long title is shortened.
  const struct {
    const char* title;
    const char* folder;
  } cases[] = {{"../../etc/passwd", "etc_passwd"},
               {"..\\..\\Windows\\win.ini", "Windows_win_ini"},
               {"/", "aircraft"},
               {"", "aircraft"},
               {"Ça va 123", "a_va_123"},
               {"A very long aircraft title that goes on and on and on", "A_very_long_aircraft_title_that_goes_on"}};
  for (const auto& c : cases) {
    EXPECT_EQ(SimFiles::FolderForTitle(c.title), c.folder) << c.title;
  }
  SimFiles files(Setup(false));
  std::string problem;
  ASSERT_TRUE(files.WriteAircraftConfig("../../../evil", 100, 100, problem)) << problem;
  const fs::path written = files.AircraftConfigPath();
  // Even with a ../ title, the file's folder must sit directly under install/Aircraft; the
  // expected side is normalised so that it compares as plain path text.
  EXPECT_EQ(written.parent_path().parent_path(), (m_root / "install" / "Aircraft").lexically_normal());
}

TEST_F(SimFilesTest, FilesItDidNotWriteAreLeftAlone) {
  SimFiles files(Setup(false));
  // SimConfigPath is known before any write, so the test can plant a foreign file there first.
  const fs::path cfg = files.SimConfigPath();
  fs::create_directories(cfg.parent_path());
  {
    std::ofstream out(cfg);
    out << "[REALISM]\nCrashDetection=0\n";
  }
  std::string problem;
  // A file without quilvane-sim's mark is refused, and the problem text names the reason.
  EXPECT_FALSE(files.WriteSimConfig(true, true, problem));
  EXPECT_NE(problem.find("not written by quilvane-sim"), std::string::npos);
  EXPECT_EQ(Read(cfg, "REALISM", "CrashDetection"), "0");

  // Nor does it write through a link to somewhere else.
  fs::remove(cfg);
  const fs::path elsewhere = m_root / "elsewhere.cfg";
  { std::ofstream(elsewhere) << "precious\n"; }
  std::error_code linkError;
  // The error_code overload turns a refused link into a skipped check instead of a thrown
  // exception.
  fs::create_symlink(elsewhere, cfg, linkError);
  if (!linkError) {  // Windows may not allow links without privileges
    EXPECT_FALSE(files.WriteSimConfig(true, true, problem));
    std::ifstream in(elsewhere);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "precious");
    // The link is removed so that the next step starts with no file at the config path.
    fs::remove(cfg);
  }

  // Its own file it replaces.
  ASSERT_TRUE(files.WriteSimConfig(false, false, problem)) << problem;
  ASSERT_TRUE(files.WriteSimConfig(true, true, problem)) << problem;
  EXPECT_EQ(Read(cfg, "REALISM", "CrashDetection"), "1");
}

}  // namespace
}  // namespace quilvane::sim
