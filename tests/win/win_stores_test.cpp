#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <wincred.h>
// clang-format on

#include <filesystem>
#include <string>

#include "records/app_folders.h"
#include "settings/settings_defaults.h"
#include "settings/settings_io.h"
#include "win/credential_secret_store.h"
#include "win/ini_file_settings_store.h"
#include "win/registry_settings_store.h"

namespace quilvane {
namespace {

// Each test works under a key and a credential prefix of its own, removed afterwards.
class RegistryStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { m_store.DeleteAll(); }
  RegistrySettingsStore m_store{"QuilvaneTest"};
};

TEST_F(RegistryStoreTest, ValuesRoundTripUnderTheirSectionKeys) {
  const struct {
    const char* section;
    const char* name;
    std::string value;
  } cases[] = {
      {kSettingsSection, "RefreshTime", "1000"},
      {kSettingsSection, "Login", "p\u00eflote \u65e5\u672c"},  // beyond the ANSI code page
      {kSettingsSection, "Empty", ""},
      {kWindowsSection, "frmMain", "120,80,640,480"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(m_store.WriteValue(c.section, c.name, c.value));
  }
  EXPECT_TRUE(m_store.Flush());
  RegistrySettingsStore again("QuilvaneTest");
  for (const auto& c : cases) {
    EXPECT_EQ(again.ReadValue(c.section, c.name), c.value) << c.name;
  }
  EXPECT_EQ(again.ReadValue(kWindowsSection, "RefreshTime"), std::nullopt);  // sections do not mix

  // The sections are subkeys of HKCU\Software\QuilvaneTest holding strings.
  wchar_t text[64] = {};
  DWORD size = sizeof(text);
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\QuilvaneTest\\Windows", L"frmMain", RRF_RT_REG_SZ, nullptr,
                         text, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(text), L"120,80,640,480");

  again.RemoveValue(kSettingsSection, "RefreshTime");
  again.RemoveValue(kSettingsSection, "NeverThere");
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "RefreshTime"), std::nullopt);
  EXPECT_EQ(m_store.ReadValue("NoSuchSection", "RefreshTime"), std::nullopt);
}

TEST_F(RegistryStoreTest, ANumberStoredAsADwordReadsAsItsText) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\QuilvaneTest\\Settings", 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD number = 250;
  RegSetValueExW(key, L"JpegQuality", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
  const BYTE binary[3] = {1, 2, 3};
  RegSetValueExW(key, L"Odd", 0, REG_BINARY, binary, sizeof(binary));
  RegCloseKey(key);
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "JpegQuality"), "250");
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "Odd"), std::nullopt);  // foreign data reads as absent
}

TEST_F(RegistryStoreTest, TheSettingsRecordSurvivesTheRegistryWithThePasswordApart) {
  CredentialSecretStore secrets("QuilvaneTest");
  Settings settings;
  LoadSettings(settings, m_store, secrets);  // defaults on an empty key
  settings.RefreshTime = 500;
  settings.Username = "pilot";
  settings.Password = "hunter2";
  ASSERT_TRUE(SaveSettings(settings, m_store, secrets));
  Settings loaded;
  LoadSettings(loaded, m_store, secrets);
  EXPECT_EQ(loaded.RefreshTime, 500);
  EXPECT_EQ(loaded.Username, "pilot");
  EXPECT_EQ(loaded.Password, "hunter2");
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "Password"), std::nullopt);  // never in the registry
  secrets.RemoveSecret(kPasswordSecretName);
}

// A run with --folder keeps its settings in an INI file in that folder; the folder's
// name holds letters beyond the ANSI code page, as a pilot's profile folder may.
class IniFileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder =
        std::filesystem::temp_directory_path() / std::filesystem::path(u8"quilvane-ini Z\u00fcrich \u65e5\u672c");
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    m_file = m_folder / "Quilvane.ini";
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  std::filesystem::path m_folder;
  std::filesystem::path m_file;
};

TEST_F(IniFileStoreTest, ValuesRoundTripThroughTheFileInTheirSections) {
  IniFileSettingsStore store(m_file);
  EXPECT_EQ(store.ReadValue(kSettingsSection, "RefreshTime"), std::nullopt);  // no file yet
  const struct {
    const char* section;
    const char* name;
    std::string value;
  } cases[] = {
      {kSettingsSection, "RefreshTime", "1000"},
      {kSettingsSection, "Login", "p\u00eflote \u65e5\u672c"},  // beyond the ANSI code page
      {kSettingsSection, "Empty", ""},
      {kSettingsSection, "SavePath", "C:\\Users\\p\u00eflote\\Flights; a=b"},
      {kWindowsSection, "LeftfrmMain", "-3700"},
      {kSettingsSection, "Long", std::string(5000, 'x')},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(store.WriteValue(c.section, c.name, c.value)) << c.name;
  }
  EXPECT_TRUE(store.Flush());

  IniFileSettingsStore again(m_file);  // a later run reads them back
  for (const auto& c : cases) {
    EXPECT_EQ(again.ReadValue(c.section, c.name), c.value) << c.name;
  }
  EXPECT_EQ(again.ReadValue(kWindowsSection, "RefreshTime"), std::nullopt);  // sections do not mix
  again.RemoveValue(kSettingsSection, "RefreshTime");
  again.RemoveValue(kSettingsSection, "NeverThere");
  EXPECT_EQ(store.ReadValue(kSettingsSection, "RefreshTime"), std::nullopt);
  EXPECT_EQ(store.ReadValue(kSettingsSection, "Empty"), "");  // empty is not absent

  // A text that would break the one-value-a-line format is refused, and Flush says so.
  EXPECT_FALSE(store.WriteValue(kSettingsSection, "Username", "two\nlines"));
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(store.Flush());  // the refusal is reported once

  // The file is a plain INI file with the sections as headers.
  const std::string bytes = ReadWholeFile(m_file);
  std::wstring text;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {  // UTF-16 after its mark
    text +=
        static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_NE(text.find(L"[Settings]"), std::wstring::npos);
  EXPECT_NE(text.find(L"[Windows]"), std::wstring::npos);
  EXPECT_NE(text.find(L"LeftfrmMain=-3700"), std::wstring::npos);
}

TEST_F(IniFileStoreTest, TheSettingsRecordSurvivesTheFileWithThePasswordApart) {
  IniFileSettingsStore store(m_file);
  CredentialSecretStore secrets("QuilvaneIniTest");
  Settings settings;
  LoadSettings(settings, store, secrets);
  settings.RefreshTime = 500;
  settings.Username = "pilot";
  settings.Password = "hunter2";
  ASSERT_TRUE(SaveSettings(settings, store, secrets));
  Settings loaded;
  IniFileSettingsStore again(m_file);
  LoadSettings(loaded, again, secrets);
  EXPECT_EQ(loaded.RefreshTime, 500);
  EXPECT_EQ(loaded.Username, "pilot");
  EXPECT_EQ(again.ReadValue(kSettingsSection, "Password"), std::nullopt);  // never in the file
  secrets.RemoveSecret(kPasswordSecretName);
}

class CredentialStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { m_store.RemoveSecret("Password"); }
  CredentialSecretStore m_store{"QuilvaneTest"};
};

TEST_F(CredentialStoreTest, ThePasswordRoundTripsThroughTheCredentialManager) {
  EXPECT_EQ(m_store.ReadSecret("Password"), std::nullopt);
  const std::string secret = "s3cr\u00e9t & \"quoted\"";
  EXPECT_TRUE(m_store.WriteSecret("Password", secret));
  EXPECT_TRUE(m_store.IsPersistent());

  CredentialSecretStore again("QuilvaneTest");  // a later run reads it back
  EXPECT_EQ(again.ReadSecret("Password"), secret);

  // It is a generic credential of the user, named after the program.
  PCREDENTIALW credential = nullptr;
  ASSERT_TRUE(CredReadW(L"QuilvaneTest/Password", CRED_TYPE_GENERIC, 0, &credential));
  EXPECT_EQ(credential->CredentialBlobSize, secret.size());
  CredFree(credential);

  EXPECT_TRUE(again.WriteSecret("Password", "second"));
  EXPECT_EQ(m_store.ReadSecret("Password"), "second");
  again.RemoveSecret("Password");
  EXPECT_EQ(m_store.ReadSecret("Password"), std::nullopt);
}

}  // namespace
}  // namespace quilvane
