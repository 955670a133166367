#include "settings/qt_settings_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/memory_secret_store.h"
#include "settings/settings.h"
#include "settings/settings_defaults.h"
#include "settings/settings_io.h"
#include "settings/settings_table.h"

namespace quilvane {
namespace {

std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class QtSettingsStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path IniFile() const { return std::filesystem::path(m_dir.path().toStdString()) / "Quilvane.ini"; }

  QTemporaryDir m_dir;
};

TEST_F(QtSettingsStoreTest, TheUsersStoreIsNamedForTheProgram) {
  const std::string location = QtSettingsStore().Location();
#ifdef _WIN32
  EXPECT_NE(location.find("Quilvane"), std::string::npos) << location;
#else
  EXPECT_TRUE(location.ends_with("/Quilvane.conf")) << location;
#endif
}

TEST_F(QtSettingsStoreTest, EveryFieldSurvivesARoundTripThroughTheIniFile) {
  Settings settings;
  MemorySecretStore secrets(true);
  {
    QtSettingsStore store(IniFile());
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
  for (const SettingField& field : SettingFields()) {
    EXPECT_EQ(SettingText(again, field), SettingText(settings, field)) << field.name;
  }
  const std::string file = ReadWholeFile(IniFile());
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
  EXPECT_EQ(file.find("Password"), std::string::npos) << file;
  EXPECT_EQ(secrets.ReadSecret(kPasswordSecretName), password);
}

TEST_F(QtSettingsStoreTest, AnOlderInstallsPasswordLeavesTheFile) {
  {
    std::ofstream old(IniFile(), std::ios::binary);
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
  EXPECT_EQ(secrets.ReadSecret(kPasswordSecretName), "OldClearText9");
  const std::string file = ReadWholeFile(IniFile());
  EXPECT_EQ(file.find("OldClearText9"), std::string::npos) << file;
  EXPECT_NE(file.find("Username=pilot"), std::string::npos) << "the rest stays" << file;
}

TEST_F(QtSettingsStoreTest, HandEditedAndDamagedLinesKeepTheDefaults) {
  {
    std::ofstream old(IniFile(), std::ios::binary);
    old << "[Settings]\nRefreshTime=@Invalid()\nJpegQuality=\nWarnRealism=true\nKeepOnTop=1,0\n"
           "Username=a,b\nPositionTime=99999999999999999999\n";
  }
  MemorySecretStore secrets(true);
  Settings settings;
  QtSettingsStore store(IniFile());
  LoadSettings(settings, store, secrets);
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
  std::ofstream(blocker) << "x";
  QtSettingsStore store(blocker / "Quilvane.ini");
  Settings settings;
  MemorySecretStore secrets(true);
  LoadSettings(settings, store, secrets);
  EXPECT_EQ(settings.RefreshTime, 1000);
  EXPECT_FALSE(SaveSettings(settings, store, secrets));
}

}  // namespace
}  // namespace quilvane
