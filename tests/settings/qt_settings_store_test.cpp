/*
 * Checks QtSettingsStore, the INI-backed store that LoadSettings and SaveSettings read and write,
 * with the password going through a MemorySecretStore instead. Each test works in a fresh
 * QTemporaryDir and either writes the INI by hand or reads the raw file afterwards to see what
 * reached disk. On non-Windows systems, further tests put a pipe, a device link, a folder or an
 * oversized file where the INI belongs. They check that the store reports this through Problem(),
 * returns no values, writes nothing and leaves the path as it found it.
 */
#include "settings/qt_settings_store.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "settings/memory_secret_store.h"
#include "settings/settings.h"
#include "settings/settings_defaults.h"
#include "settings/settings_io.h"
#include "settings/settings_table.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quilvane {
namespace {

// Binary mode and rdbuf copy the bytes as they lie on disk, with no line-ending conversion.
std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class QtSettingsStoreTest : public ::testing::Test {
 protected:
  // The folder goes away with the fixture, so each test starts without an INI file.
  std::filesystem::path IniFile() const { return std::filesystem::path(m_dir.path().toStdString()) / "Quilvane.ini"; }

  QTemporaryDir m_dir;
};

TEST_F(QtSettingsStoreTest, TheUsersStoreIsNamedForTheProgram) {
  // The default constructor points the store at the user's own settings and not at a test file.
  const std::string location = QtSettingsStore().Location();
#ifdef _WIN32
  EXPECT_NE(location.find("Quilvane"), std::string::npos) << location;
#else
  EXPECT_TRUE(location.ends_with("/Quilvane.conf")) << location;
  // The very file the store looks at before it lets QSettings read it.
  EXPECT_EQ(location,
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() + "/Quilvane.conf");
#endif
}

TEST_F(QtSettingsStoreTest, EveryFieldSurvivesARoundTripThroughTheIniFile) {
  Settings settings;
  MemorySecretStore secrets(true);
  {
    QtSettingsStore store(IniFile());
    // Loading from a file that does not exist yet fills the defaults, so the round trip starts
    // from a complete Settings.
    LoadSettings(settings, store, secrets);
  }
  settings.RefreshTime = 1999;
  settings.JpegQuality = 255;
  settings.ReduceNoFocus = 1;
  settings.PositionTime = -32768;
  // Texts the INI format must quote or escape: list separators, comments, a Qt variant prefix, blanks, non-ASCII.
  settings.ServerURL = "https://a.example/trackhub/frmLogin.aspx?x=1,y=2;z#frag";
  settings.Username = "@Variant(pilot) \"Jörg\" \\ ";
  settings.SavePath = " C:\\Program Files\\Quilvane\\OUTPUT ";
  settings.WarnFs9Cfg = false;
  {
    QtSettingsStore store(IniFile());
    ASSERT_TRUE(SaveSettings(settings, store, secrets));
  }
  Settings again;
  QtSettingsStore reopened(IniFile());
  LoadSettings(again, reopened, secrets);
  // Every field in SettingFields is compared through SettingText, so a newly listed field is
  // covered without changing this test.
  for (const SettingField& field : SettingFields()) {
    EXPECT_EQ(SettingText(again, field), SettingText(settings, field)) << field.name;
  }
  const std::string file = ReadWholeFile(IniFile());
  // The raw file is checked as well, to show the values went through the INI and not only through
  // memory.
  EXPECT_NE(file.find("[Settings]"), std::string::npos) << file;
  EXPECT_NE(file.find("RefreshTime=1999"), std::string::npos) << file;
}

TEST_F(QtSettingsStoreTest, ThePasswordNeverReachesTheFile) {
  const std::string password = "Xq7-secret-&=#+ pw";
  MemorySecretStore secrets(true);
  Settings settings;
  {
    QtSettingsStore store(IniFile());
    LoadSettings(settings, store, secrets);
    settings.Password = password;
    SaveSettings(settings, store, secrets);
  }
  const std::string file = ReadWholeFile(IniFile());
  ASSERT_NE(file.find("Username="), std::string::npos) << "the file was written";
  EXPECT_EQ(file.find("Xq7-secret"), std::string::npos) << file;
  // Neither the password nor even its key name appears in the file; the password sits only in the
  // secret store.
  EXPECT_EQ(file.find("Password"), std::string::npos) << file;
  EXPECT_EQ(secrets.ReadSecret(kPasswordSecretName), password);
}

TEST_F(QtSettingsStoreTest, AnOlderInstallsPasswordLeavesTheFile) {
  {
    std::ofstream old(IniFile(), std::ios::binary);
    // Mimics a file written with the password in clear text, next to ordinary keys.
    old << "[Settings]\nRefreshTime=750\nPassword=OldClearText9\nUsername=pilot\n";
  }
  MemorySecretStore secrets(true);
  Settings settings;
  {
    QtSettingsStore store(IniFile());
    LoadSettings(settings, store, secrets);
  }
  EXPECT_EQ(settings.Password, "OldClearText9");
  EXPECT_EQ(settings.RefreshTime, 750);
  // Loading moves the old password into the secret store and rewrites the file without it, while
  // other keys such as Username stay.
  EXPECT_EQ(secrets.ReadSecret(kPasswordSecretName), "OldClearText9");
  const std::string file = ReadWholeFile(IniFile());
  EXPECT_EQ(file.find("OldClearText9"), std::string::npos) << file;
  EXPECT_NE(file.find("Username=pilot"), std::string::npos) << "the rest stays" << file;
}

TEST_F(QtSettingsStoreTest, HandEditedAndDamagedLinesKeepTheDefaults) {
  {
    std::ofstream old(IniFile(), std::ios::binary);
    // Each line is damaged in its own way: an invalid variant, an empty value, a list where one
    // number belongs, and a number too large for its field.
    old << "[Settings]\nRefreshTime=@Invalid()\nJpegQuality=\nWarnRealism=true\nKeepOnTop=1,0\n"
           "Username=a,b\nPositionTime=99999999999999999999\n";
  }
  MemorySecretStore secrets(true);
  Settings settings;
  QtSettingsStore store(IniFile());
  LoadSettings(settings, store, secrets);
  // Values that cannot be read fall back to the defaults shown here. WarnRealism "true" and the
  // comma-holding Username are kept as read.
  EXPECT_EQ(settings.RefreshTime, 1000);
  EXPECT_EQ(settings.JpegQuality, 20);
  EXPECT_TRUE(settings.WarnRealism);
  EXPECT_EQ(settings.KeepOnTop, 0);
  EXPECT_EQ(settings.Username, "a,b");
  EXPECT_EQ(settings.PositionTime, 120);
}

TEST_F(QtSettingsStoreTest, AFileThatCannotBeWrittenReportsIt) {
  // A plain file stands where the store's folder should be: no one can write there.
  const std::filesystem::path blocker = std::filesystem::path(m_dir.path().toStdString()) / "blocker";
  // A plain file takes the folder's place, so creating the INI below it has to fail.
  std::ofstream(blocker) << "x";
  QtSettingsStore store(blocker / "Quilvane.ini");
  Settings settings;
  MemorySecretStore secrets(true);
  LoadSettings(settings, store, secrets);
  EXPECT_EQ(settings.RefreshTime, 1000);
  // A failed write shows up as false from SaveSettings and is not hidden.
  EXPECT_FALSE(SaveSettings(settings, store, secrets));
}

#ifndef _WIN32
TEST_F(QtSettingsStoreTest, APipeADeviceOrAHugeFileIsLeftAloneAndTheRunGoesOnWithTheDefaults) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string problem;
  };
  const std::string ini = IniFile().string();
  const Case cases[] = {
      // The pipe held the start-up for good; the device fed QSettings without end.
      {"a pipe", [&] { ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0); }, ini + ": not a regular file"},
      {"a link to an endless device", [&] { std::filesystem::create_symlink("/dev/zero", IniFile()); },
       ini + ": not a regular file"},
      {"a folder", [&] { std::filesystem::create_directory(IniFile()); }, ini + ": it is a folder"},
      {"larger than any settings file",
       [&] {
         std::ofstream(IniFile(), std::ios::binary) << "[Settings]\nRefreshTime=750\n";
         // 1024 × 1024 + 1 = 1048577 bytes, one byte over the 1 MiB the store accepts, with valid
         // settings at the start.
         std::filesystem::resize_file(IniFile(), 1024 * 1024 + 1);
       },
       ini + ": larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    // Clears whatever the previous case left, including a folder or a link.
    std::filesystem::remove_all(IniFile());
    c.make();
    // symlink_status looks at the link itself, not at what it points to, so the later check proves
    // the link was not replaced.
    const auto before = std::filesystem::symlink_status(IniFile()).type();
    Settings settings;
    MemorySecretStore secrets(true);
    QtSettingsStore store(IniFile());
    EXPECT_EQ(store.Problem(), c.problem) << c.what;
    EXPECT_EQ(store.Location(), ini) << c.what;
    LoadSettings(settings, store, secrets);
    EXPECT_EQ(settings.RefreshTime, 1000) << c.what;
    settings.RefreshTime = 500;
    EXPECT_FALSE(SaveSettings(settings, store, secrets)) << c.what;
    // Even after the failed save, the store returns nothing, so no value was held in memory
    // either.
    EXPECT_EQ(store.ReadValue(kSettingsSection, "RefreshTime"), std::nullopt) << c.what;
    EXPECT_EQ(std::filesystem::symlink_status(IniFile()).type(), before) << c.what << ": left as it was";
  }
  // A file that fits is used as before.
  std::filesystem::remove_all(IniFile());
  // A small regular file right after the failures shows that the checks do not reject ordinary
  // files.
  std::ofstream(IniFile(), std::ios::binary) << "[Settings]\nRefreshTime=750\n";
  QtSettingsStore store(IniFile());
  EXPECT_EQ(store.Problem(), "");
  EXPECT_EQ(store.ReadValue(kSettingsSection, "RefreshTime"), "750");
}

TEST_F(QtSettingsStoreTest, TheUsersStoreLooksAtItsFileFirstToo) {
  const std::string folder = m_dir.path().toStdString();
  ASSERT_EQ(mkfifo((folder + "/Quilvane.conf").c_str(), 0600), 0);
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME moves the per-user location into the temporary folder, where the pipe already
  // waits.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder));
  const QtSettingsStore store;
  EXPECT_EQ(store.Problem(), folder + "/Quilvane.conf: not a regular file");
  // qgetenv gives a null array when the variable was unset, so the variable is then removed
  // instead of being set empty.
  if (saved.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", saved);
  }
}
#endif

}  // namespace
}  // namespace quilvane
