/*
 * Tests SimConfigFiles, which finds the simulator's configuration file and the loaded aircraft's
 * file, checks whether the configuration can be read, checks its realism and weather settings
 * against fixed rules, and caches each result. Each test builds the object through Make on the
 * shared fixture. The fixture's offset space supplies the simulator's folder and the aircraft
 * data, and its manual clock drives the re-read interval. Files go into a per-test temporary
 * folder that serves as both the simulator folder and the application-data folder. Path caching,
 * the five-minute and midnight re-read rules and locale-dependent number parsing are each pinned
 * by their own test.
 */
#include "simlink/sim_config_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "sim_link_fixture.h"
#include "util/paths.h"
#include "util/text.h"

namespace quilvane {
namespace {

// Meets every realism and weather rule these tests check, with Windows line ends and upper-case
// section names; CrashTolerance=1.5 is there for the tolerance reader.
const char* const kGoodConfig =
    "[Main]\r\n"
    "Location=1\r\n"
    "[REALISM]\r\n"
    "CrashDetection=1\r\n"
    "StressDamage=TRUE\r\n"
    "UnlimitedFuel=FALSE\r\n"
    "CrashTolerance=1.5\r\n"
    "[Weather]\r\n"
    "LoadWeather=1\r\n"
    "DownloadWindsAloft=1\r\n"
    "DisableTurbulence=0\r\n";

// Readable but failing both realism (CrashDetection=0) and weather (LoadWeather=0), so swapping it
// for kGoodConfig turns only the rule checks false.
const char* const kBadConfig =
    "[REALISM]\r\n"
    "CrashDetection=0\r\n"
    "[Weather]\r\n"
    "LoadWeather=0\r\n";

class SimConfigFilesTest : public testing::SimLinkFixture {
 protected:
  // A fresh set of configuration files as a newly started program sees them.
  std::unique_ptr<SimConfigFiles> Make(const std::string& version, FormatLocale locale = DefaultFormatLocale()) {
    // The callback is how the object learns the application-data folder. It returns m_appData as
    // it is at call time, so a test changes the folder by assigning that member. Each call is
    // counted, so a test can tell a kept path from one asked for again.
    auto files = std::make_unique<SimConfigFiles>(m_reader, m_clock, std::move(locale), [this] {
      ++m_folderRequests;
      return m_appData;
    });
    // The version name picks the file: FS2004 uses the file below the application-data folder, and
    // any other name uses the file in the simulator's folder.
    files->SetSimVersionName(version);
    return files;
  }

  // The simulator's folder as the simulator gives it: with "\" at its end.
  std::string SimFolderText() const { return Utf8FromPath(m_folder.Path()) + "\\"; }

  // Make hands out the temporary folder as the application-data folder, so this is where an FS2004
  // configuration is expected.
  std::filesystem::path Fs9Cfg() const { return m_folder.Path() / "Microsoft" / "FS9" / "FS9.CFG"; }
  // The tests write the temporary folder to offset 0x3E00 as the simulator's folder, so this is
  // where any other version's file is expected.
  std::filesystem::path Fs2002Cfg() const { return m_folder.Path() / "FS2002.CFG"; }

  // Writes the configuration file the given simulator reads.
  void WriteConfig(const std::string& version, const std::string& contents) {
    // Mirrors the choice SimConfigFiles makes, so each version's file lands where Fs9Cfg or
    // Fs2002Cfg points.
    m_folder.Write(version == "FS2004" ? std::filesystem::path("Microsoft/FS9/FS9.CFG") : "FS2002.CFG", contents);
  }

  testing::TempFolder m_folder;
  // Declared after m_folder because members are built in declaration order; above it, this
  // initialiser would read a path not yet built.
  std::string m_appData = Utf8FromPath(m_folder.Path());
  int m_folderRequests = 0;
};

TEST_F(SimConfigFilesTest, ConfigPathDependsOnTheSimulatorAndIsKeptForTheRun) {
  // 256 is the width of the text field at 0x3E00.
  m_space.SetText(0x3E00, SimFolderText(), 256);
  struct Case {
    std::string version;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"FS2004", Fs9Cfg()},
      {"FS2002", Fs2002Cfg()},
      {"", Fs2002Cfg()},  // anything but FS2004 keeps its file in the simulator's folder
  };
  for (const Case& c : cases) {
    auto files = Make(c.version);
    EXPECT_EQ(files->SimConfigFilePath(), c.expected) << c.version;
    // Neither a reconnect to another simulator nor a moved folder changes it now.
    files->SetSimVersionName(c.version == "FS2004" ? "FS2002" : "FS2004");
    m_space.SetText(0x3E00, "D:\\Elsewhere\\", 256);
    m_appData = "/elsewhere";
    EXPECT_EQ(files->SimConfigFilePath(), c.expected) << c.version;
    // Both sources are restored so the next case starts from the real folder.
    m_space.SetText(0x3E00, SimFolderText(), 256);
    m_appData = Utf8FromPath(m_folder.Path());
  }
}

TEST_F(SimConfigFilesTest, APathBuiltWithoutItsFolderIsUsedButNotKept) {
  // With an empty folder the FS2004 path is built from the root, giving '/' /
  // Microsoft/FS9/FS9.CFG.
  m_appData = "";
  auto fs2004 = Make("FS2004");
  EXPECT_EQ(fs2004->SimConfigFilePath(), std::filesystem::path("/") / "Microsoft" / "FS9" / "FS9.CFG");
  m_appData = Utf8FromPath(m_folder.Path());
  EXPECT_EQ(fs2004->SimConfigFilePath(), Fs9Cfg());
  m_appData = "";
  EXPECT_EQ(fs2004->SimConfigFilePath(), Fs9Cfg());
  // There are two requests. The first gave an empty folder, so its path was used but not kept. The
  // second gave the real folder, so its path was kept, and the empty folder assigned afterwards is
  // never asked for.
  EXPECT_EQ(m_folderRequests, 2);

  m_space.SetText(0x3E00, SimFolderText(), 256);
  // Refusing the folder read leaves only the bare file name, a relative path that again is not
  // kept, so once the refusal is cleared the next call finds the full path.
  m_refused = {0x3E00};
  auto fs2002 = Make("FS2002");
  EXPECT_EQ(fs2002->SimConfigFilePath(), std::filesystem::path("FS2002.CFG"));
  m_refused.clear();
  EXPECT_EQ(fs2002->SimConfigFilePath(), Fs2002Cfg());
}

TEST_F(SimConfigFilesTest, ReadabilityCheckNamesWhyTheFileCannotBeRead) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool readable;
    std::string message;  // %1% stands for the path
  };
  // The loop removes the Microsoft folder first, then each arrange builds one situation on an
  // empty folder. The numbered messages are what SimConfigError reports for that failure, with the
  // path put in for %1%.
  const Case cases[] = {
      {"missing file", [&] { std::filesystem::create_directories(Fs9Cfg().parent_path()); }, false,
       "Can't open '%1%' for reading: 53 - File not found"},
      {"missing folder", [] {}, false, "Can't open '%1%' for reading: 76 - Path not found"},
      {"a folder of that name", [&] { std::filesystem::create_directories(Fs9Cfg()); }, false,
       "Can't open '%1%' for reading: 75 - Path/File access error"},
      {"empty file", [&] { WriteConfig("FS2004", ""); }, false, "Can't read from '%1%': 62 - Input past end of file"},
      {"one line without its end", [&] { WriteConfig("FS2004", "[Main]"); }, true, ""},
      {"an empty first line", [&] { WriteConfig("FS2004", "\r\n"); }, true, ""},
      // A gigabyte without a line end (sparse, so it costs no disk): only its start is read.
      {"a huge first line",
       [&] {
         WriteConfig("FS2004", "[Main]");
         // 1 << 30 bytes extends the file with zeros after '[Main]', so no line end follows it.
         std::filesystem::resize_file(Fs9Cfg(), std::uintmax_t{1} << 30);
       },
       true, ""},
#ifndef _WIN32
      // Never opened: a pipe held the cycle up for good, and a device fed it without end.
      {"a pipe of that name",
       [&] {
         std::filesystem::create_directories(Fs9Cfg().parent_path());
         // A FIFO that no process writes to; mode 0600 gives only the owner read and write rights.
         ASSERT_EQ(mkfifo(Fs9Cfg().c_str(), 0600), 0);
       },
       false, "Can't open '%1%' for reading: 75 - Path/File access error"},
      {"a link to an endless device",
       [&] {
         std::filesystem::create_directories(Fs9Cfg().parent_path());
         // The path itself is a symbolic link, and the check must refuse what it points to just as
         // it refuses the pipe.
         std::filesystem::create_symlink("/dev/zero", Fs9Cfg());
       },
       false, "Can't open '%1%' for reading: 75 - Path/File access error"},
#endif
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(m_folder.Path() / "Microsoft");
    c.arrange();
    // A fresh object per case, because a result read once is cached for five minutes.
    auto files = Make("FS2004");
    EXPECT_EQ(files->CheckSimConfigReadable(), c.readable) << c.name;
    EXPECT_EQ(files->SimConfigError(), ReplaceAll(c.message, "%1%", Utf8FromPath(Fs9Cfg()))) << c.name;
  }
}

TEST_F(SimConfigFilesTest, ASuccessfulReadabilityCheckClearsTheLastMessage) {
  auto files = Make("FS2004");
  // With no file the first check fails and leaves a message.
  EXPECT_FALSE(files->CheckSimConfigReadable());
  EXPECT_NE(files->SimConfigError(), "");
  WriteConfig("FS2004", kGoodConfig);
  // 300 s lets the cached failure expire, so the next check reads the file that now exists.
  m_clock.AdvanceSeconds(300);
  EXPECT_TRUE(files->CheckSimConfigReadable());
  EXPECT_EQ(files->SimConfigError(), "");
}

TEST_F(SimConfigFilesTest, RealismRulesIgnoreLetterCaseAndReadLeadingNumbers) {
  struct Case {
    const char* name;
    std::string realism;
    bool passes;
  };
  // CrashDetection is read as a leading number, so 1.0 and '1 ;on' count as 1 but 'yes' does not.
  // StressDamage and UnlimitedFuel must be the words TRUE and FALSE in any letter case; 1 and 0 do
  // not count. A missing key fails the rule.
  const Case cases[] = {
      {"all set", "CrashDetection=1\nStressDamage=TRUE\nUnlimitedFuel=FALSE", true},
      {"lower-case words", "CrashDetection=1\nStressDamage=true\nUnlimitedFuel=False", true},
      {"1.0 is 1", "CrashDetection=1.0\nStressDamage=TRUE\nUnlimitedFuel=FALSE", true},
      {"leading number with a comment", "CrashDetection=1 ;on\nStressDamage=TRUE\nUnlimitedFuel=FALSE", true},
      {"yes is not 1", "CrashDetection=yes\nStressDamage=TRUE\nUnlimitedFuel=FALSE", false},
      {"crash detection off", "CrashDetection=0\nStressDamage=TRUE\nUnlimitedFuel=FALSE", false},
      {"1 is not TRUE", "CrashDetection=1\nStressDamage=1\nUnlimitedFuel=FALSE", false},
      {"0 is not FALSE", "CrashDetection=1\nStressDamage=TRUE\nUnlimitedFuel=0", false},
      {"unlimited fuel", "CrashDetection=1\nStressDamage=TRUE\nUnlimitedFuel=TRUE", false},
      {"missing crash detection", "StressDamage=TRUE\nUnlimitedFuel=FALSE", false},
      {"missing stress damage", "CrashDetection=1\nUnlimitedFuel=FALSE", false},
      {"missing unlimited fuel", "CrashDetection=1\nStressDamage=TRUE", false},
  };
  m_space.SetText(0x3E00, SimFolderText(), 256);
  // Each version reads its own file, so the rules must hold whichever file is used.
  for (const std::string version : {"FS2004", "FS2002"}) {
    for (const Case& c : cases) {
      // Written with '[Realism]' and '\n' line ends, unlike kGoodConfig, so section names and line
      // ends are matched loosely.
      WriteConfig(version, "[Realism]\n" + c.realism + "\n[Weather]\nLoadWeather=1\n");
      EXPECT_EQ(Make(version)->CheckRealism(), c.passes) << version << ": " << c.name;
    }
  }
}

TEST_F(SimConfigFilesTest, WeatherRulesHoldTurbulenceAgainstFs2004Only) {
  struct Case {
    const char* name;
    std::string weather;
    bool passesFs2004;
    bool passesFs2002;
  };
  // Both versions need LoadWeather=1 and DownloadWindsAloft exactly 1, so a missing key or a 2
  // fails. Only FS2004 also needs DisableTurbulence present and 0.
  const Case cases[] = {
      {"all set", "LoadWeather=1\nDownloadWindsAloft=1\nDisableTurbulence=0", true, true},
      {"turbulence disabled", "LoadWeather=1\nDownloadWindsAloft=1\nDisableTurbulence=1", false, true},
      {"turbulence switch missing", "LoadWeather=1\nDownloadWindsAloft=1", false, true},
      {"no real weather", "LoadWeather=0\nDownloadWindsAloft=1\nDisableTurbulence=0", false, false},
      {"winds aloft missing", "LoadWeather=1\nDisableTurbulence=0", false, false},
      {"winds aloft 2", "LoadWeather=1\nDownloadWindsAloft=2\nDisableTurbulence=0", false, false},
  };
  m_space.SetText(0x3E00, SimFolderText(), 256);
  for (const Case& c : cases) {
    WriteConfig("FS2004", "[WEATHER]\n" + c.weather + "\n");
    WriteConfig("FS2002", "[WEATHER]\n" + c.weather + "\n");
    EXPECT_EQ(Make("FS2004")->CheckWeather(), c.passesFs2004) << c.name;
    EXPECT_EQ(Make("FS2002")->CheckWeather(), c.passesFs2002) << c.name;
  }
}

TEST_F(SimConfigFilesTest, EachCheckReadsTheFileAtMostEveryFiveMinutes) {
  struct Case {
    const char* name;
    std::function<bool(SimConfigFiles&)> check;
    std::string passing;
    std::string failing;
  };
  const Case cases[] = {
      {"readable", [](SimConfigFiles& f) { return f.CheckSimConfigReadable(); }, kGoodConfig, ""},
      {"realism", [](SimConfigFiles& f) { return f.CheckRealism(); }, kGoodConfig, kBadConfig},
      {"weather", [](SimConfigFiles& f) { return f.CheckWeather(); }, kGoodConfig, kBadConfig},
  };
  for (const Case& c : cases) {
    // The clock is reset per case because the previous case moved it on by 600 s.
    m_clock.SetLocalNow(MakeDateTime(2004, 3, 10, 10, 0, 0));
    auto files = Make("FS2004");
    WriteConfig("FS2004", c.passing);
    EXPECT_TRUE(c.check(*files)) << c.name;
    WriteConfig("FS2004", c.failing);
    m_clock.AdvanceSeconds(299);
    // At 299 s the pass read at 0 s is still the cached answer.
    EXPECT_TRUE(c.check(*files)) << c.name << ": the change is not seen yet";
    m_clock.AdvanceSeconds(1);
    // At 300 s the file is read again and the failing contents are seen.
    EXPECT_FALSE(c.check(*files)) << c.name << ": 300 s after the last read";
    WriteConfig("FS2004", c.passing);
    m_clock.AdvanceSeconds(150);
    // The last read was at 300 s, so at 450 s the failure is still cached even though the file
    // passes again.
    EXPECT_FALSE(c.check(*files)) << c.name << ": the interval counts from the last read";
    m_clock.AdvanceSeconds(150);
    // At 600 s, 300 s after the last read, the passing file is seen.
    EXPECT_TRUE(c.check(*files)) << c.name;
  }
}

TEST_F(SimConfigFilesTest, TheFirstCheckAfterMidnightReadsTheFile) {
  struct Case {
    const char* name;
    std::function<bool(SimConfigFiles&)> check;
  };
  const Case cases[] = {
      {"readable", [](SimConfigFiles& f) { return f.CheckSimConfigReadable(); }},
      {"realism", [](SimConfigFiles& f) { return f.CheckRealism(); }},
      {"weather", [](SimConfigFiles& f) { return f.CheckWeather(); }},
  };
  for (const Case& c : cases) {
    // Two minutes before midnight, so the next check comes three minutes later, inside the
    // five-minute interval but on a new day.
    m_clock.SetLocalNow(MakeDateTime(2004, 3, 10, 23, 58, 0));
    auto files = Make("FS2004");
    WriteConfig("FS2004", kGoodConfig);
    EXPECT_TRUE(c.check(*files)) << c.name;
    std::filesystem::remove(Fs9Cfg());
    m_clock.SetLocalNow(MakeDateTime(2004, 3, 11, 0, 1, 0));  // three minutes later, on the next day
    // The removed file is noticed, so the new day forced a read.
    EXPECT_FALSE(c.check(*files)) << c.name;
    WriteConfig("FS2004", kGoodConfig);
    m_clock.AdvanceSeconds(60);
    // At 00:02 the rewritten good file is not read, because the midnight read started a new
    // five-minute interval.
    EXPECT_FALSE(c.check(*files)) << c.name << ": and then not again for five minutes";
  }
}

TEST_F(SimConfigFilesTest, ARoundedUpLastRunIsNotTakenForMidnight) {
  // 0.6 / 86400 is 0.6 s as a fraction of a day, the unit of DayCount, so the first read happens
  // at 10:00:00.6.
  m_clock.SetLocalNow(MakeDateTime(2004, 3, 10, 10, 0, 0) + 0.6 / 86400);
  auto files = Make("FS2004");
  WriteConfig("FS2004", kGoodConfig);
  EXPECT_TRUE(files->CheckRealism());
  WriteConfig("FS2004", kBadConfig);
  m_clock.AdvanceSeconds(0.2);
  // It is now 10:00:00.8. A last-read time rounded up to 10:00:01 would lie ahead of now, and that
  // must not force a read as if the day had changed.
  EXPECT_TRUE(files->CheckRealism()) << "the same second: the file is not read again";
}

TEST_F(SimConfigFilesTest, CrashToleranceIsReadUnderTheUsersLocale) {
  FormatLocale comma;
  // With ',' as the decimal separator and '.' as the thousands separator, '1,5' is read as 1.5.
  comma.decimalSeparator = ',';
  comma.thousandsSeparator = '.';
  struct Case {
    const char* value;
    FormatLocale locale;
    double expected;
  };
  // An empty value and a missing key both give 0.
  const Case cases[] = {
      {"CrashTolerance=1.5", DefaultFormatLocale(), 1.5},
      {"CrashTolerance=1,5", comma, 1.5},
      {"CrashTolerance=1.5", comma, 15},  // the point is that locale's thousands separator
      {"CrashTolerance=", DefaultFormatLocale(), 0},
      {"", DefaultFormatLocale(), 0},
  };
  for (const Case& c : cases) {
    WriteConfig("FS2004", std::string("[REALISM]\n") + c.value + "\n");
    // A fresh object per case, built with that case's locale.
    EXPECT_EQ(Make("FS2004", c.locale)->ReadCrashTolerance(), c.expected) << c.value;
  }
}

TEST_F(SimConfigFilesTest, AircraftFileFollowsTheAircraftCounter) {
  // The two files spell the section in different letter case, so the section match ignores case;
  // 430.5 shows the speed is read with its fraction.
  m_folder.Write("Aircraft/b737_400/AIRCRAFT.CFG", "[Reference Speeds]\nmax_indicated_speed=340\ncruise_speed=430.5\n");
  m_folder.Write("Aircraft/c172/AIRCRAFT.CFG", "[REFERENCE SPEEDS]\nmax_indicated_speed=163\ncruise_speed=124\n");
  m_space.SetText(0x3E00, SimFolderText(), 256);
  // The flight-model path at 0x3C00 is relative to the simulator's folder. AIRCRAFT.CFG is looked
  // for in the folder part of that path.
  m_space.SetText(0x3C00, "Aircraft\\b737_400\\b737_400.air", 256);
  // The aircraft counter at 0x32FC: the file found is kept while the counter keeps this value.
  m_space.SetU16(0x32FC, 3);
  auto files = Make("FS2004");

  EXPECT_EQ(files->AircraftConfigFilePath(), m_folder.Path() / "Aircraft" / "b737_400" / "AIRCRAFT.CFG");
  EXPECT_EQ(files->ReadMaxIndicatedSpeed(), 340);
  EXPECT_EQ(files->ReadCruiseSpeed(), 430.5);

  // Another flight model under the same counter is the same aircraft load.
  m_space.SetText(0x3C00, "Aircraft\\c172\\c172.air", 256);
  // Still the b737 speed: 0x3C00 changed but the counter did not, so the kept file is used.
  EXPECT_EQ(files->ReadCruiseSpeed(), 430.5);

  // A new load is found on the next read.
  m_space.SetU16(0x32FC, 4);
  // Counter 4 forces a new lookup, which follows 0x3C00 to the c172 file.
  EXPECT_EQ(files->ReadCruiseSpeed(), 124);
  EXPECT_EQ(files->ReadMaxIndicatedSpeed(), 163);

  // An aircraft without a file gives no speeds.
  m_space.SetText(0x3C00, "Aircraft\\none\\none.air", 256);
  m_space.SetU16(0x32FC, 5);
  // No file at the new path, so both readers give 0.
  EXPECT_EQ(files->ReadMaxIndicatedSpeed(), 0);
  EXPECT_EQ(files->ReadCruiseSpeed(), 0);
}

TEST_F(SimConfigFilesTest, BoundChecksFillTheSample) {
  auto files = Make("FS2004");
  // Connects the readability, realism and weather checks to the reader's hooks, so ReadSimSample
  // fills SimConfigOk, RealismOk and WeatherOk.
  files->BindChecks(m_reader.Hooks());
  WriteConfig("FS2004", kGoodConfig);
  SimSample sample;
  ASSERT_TRUE(m_reader.ReadSimSample(sample));
  EXPECT_TRUE(sample.SimConfigOk);
  EXPECT_TRUE(sample.RealismOk);
  EXPECT_TRUE(sample.WeatherOk);

  std::filesystem::remove(Fs9Cfg());
  // 300 s lets all three cached results expire, so the removed file is looked for again.
  m_clock.AdvanceSeconds(300);
  ASSERT_TRUE(m_reader.ReadSimSample(sample));
  EXPECT_FALSE(sample.SimConfigOk);
  EXPECT_FALSE(sample.RealismOk) << "a missing file fails every rule";
  EXPECT_FALSE(sample.WeatherOk);
  EXPECT_EQ(files->SimConfigError(), "Can't open '" + Utf8FromPath(Fs9Cfg()) + "' for reading: 53 - File not found");
}

}  // namespace
}  // namespace quilvane
