/*
 * Tests loading, saving and applying the program settings over in-memory settings and secret
 * stores. LoadSettings reads each field by name from the settings section and keeps its default
 * when the stored text is missing or unusable. The password comes from the secret store, and an
 * older plain-text password is moved there when that store can keep it. SaveSettings writes each
 * field's text form and returns false when the store cannot be written. ApplySettings pushes a
 * record onto the main view's timer, the monitor's settings and the window's stacking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/main_view.h"
#include "monitor/monitor_ports.h"
#include "settings/memory_secret_store.h"
#include "settings/memory_settings_store.h"
#include "settings/settings.h"
#include "settings/settings_defaults.h"
#include "settings/settings_io.h"
#include "settings/settings_table.h"

namespace quilvane {
namespace {

// Records what ApplySettings asked of the window.
class FakeStacking final : public WindowStacking {
 public:
  // Notes each requested topmost state, so a test sees one call per apply carrying the KeepOnTop
  // value.
  void SetTopmost(bool topmost) override { calls.push_back(topmost); }
  std::vector<bool> calls;
};

class SettingsTest : public ::testing::Test {
 protected:
  Settings Load() {
    Settings settings;
    LoadSettings(settings, m_store, m_secrets);
    return settings;
  }
  void Store(const std::string& name, const std::string& value) { m_store.WriteValue(kSettingsSection, name, value); }

  MemorySettingsStore m_store;
  // Built with true it acts as a lasting keychain; the test without one builds its own store with
  // false.
  MemorySecretStore m_secrets{true};
};

TEST_F(SettingsTest, EmptyStoreGivesTheDefaults) {
  const Settings settings = Load();
  EXPECT_EQ(settings.RefreshTime, 1000);
  EXPECT_EQ(settings.KeepOnTop, 0);
  EXPECT_EQ(settings.ReduceNoFocus, 0);
  EXPECT_EQ(settings.TrackingOn, 0);
  EXPECT_EQ(settings.ServerURL, "https://tracking.quilvane.org/trackhub/frmLogin.aspx");
  EXPECT_EQ(settings.Username, "zkvq");
  EXPECT_EQ(settings.Password, "zkvq");
  EXPECT_EQ(settings.PositionTime, 120);
  EXPECT_EQ(settings.SavePath, ".");
  EXPECT_EQ(settings.JpegQuality, 20);
  EXPECT_TRUE(settings.WarnFsuipc);
  EXPECT_TRUE(settings.WarnFs9Cfg);
  EXPECT_TRUE(settings.WarnWeather);
  EXPECT_TRUE(settings.WarnRealism);
  EXPECT_TRUE(m_store.Values().empty()) << "loading writes nothing";
}

TEST_F(SettingsTest, FieldsAreReadAndWrittenInTheirOrder) {
  const std::vector<std::string> expected = {"RefreshTime", "JpegQuality", "KeepOnTop",   "ReduceNoFocus", "TrackingOn",
                                             "ServerURL",   "Username",    "Password",    "PositionTime",  "SavePath",
                                             "WarnFsuipc",  "WarnFs9Cfg",  "WarnWeather", "WarnRealism"};
  std::vector<std::string> names;
  // SettingFields() gives the fields in read and write order, and the round-trip test below walks
  // it to cover every field.
  for (const SettingField& field : SettingFields()) {
    names.push_back(field.name);
  }
  EXPECT_EQ(names, expected);
}

TEST_F(SettingsTest, OnlyAStoredOneSwitchesAWarningOn) {
  struct Case {
    const char* stored;
    bool expected;
  };
  // A warning is on only when the text reads as the number 1: surrounding spaces and a trailing .0
  // are accepted, while 0, 2, -1 and 0.5 turn it off.
  const Case cases[] = {{"1", true},   {"0", false},  {"2", false},  {"-1", false},
                        {" 1 ", true}, {"1.0", true}, {"0.5", false}};
  for (const Case& c : cases) {
    Store("WarnRealism", c.stored);
    EXPECT_EQ(Load().WarnRealism, c.expected) << '"' << c.stored << '"';
  }
}

TEST_F(SettingsTest, DamagedValuesKeepTheirDefaults) {
  struct Case {
    const char* name;
    const char* stored;
  };
  // Not a number, beyond 16 bits, empty, half a number; and a sampling period that would stop the timer.
  const Case cases[] = {{"RefreshTime", "fast"},  {"RefreshTime", "40000"}, {"RefreshTime", ""},
                        {"RefreshTime", "0"},     {"RefreshTime", "-250"},  {"JpegQuality", "20%"},
                        {"KeepOnTop", "yes"},     {"ReduceNoFocus", "1e"},  {"TrackingOn", "-32769"},
                        {"PositionTime", "2min"}, {"WarnFsuipc", "true"},   {"WarnFs9Cfg", ""},
                        {"WarnWeather", "on"},    {"WarnRealism", "1,0,"}};
  // Defaults come from loading the empty store. Each case starts from a fresh store holding one
  // damaged value, so no earlier case leaks into the next.
  const Settings defaults = Load();
  for (const Case& c : cases) {
    m_store = MemorySettingsStore();
    Store(c.name, c.stored);
    const Settings loaded = Load();
    const SettingField* field = FindSettingField(c.name);
    ASSERT_NE(field, nullptr) << c.name;
    // Comparing text forms through SettingText checks numeric, boolean and string fields with one
    // expression.
    EXPECT_EQ(SettingText(loaded, *field), SettingText(defaults, *field)) << c.name << "=\"" << c.stored << '"';
  }
}

TEST_F(SettingsTest, IntegerTextsConvertLikeTheSettingsWindowWroteThem) {
  struct Case {
    const char* stored;
    std::int16_t expected;
  };
  // Surrounding spaces and a plus sign are accepted, and a fraction rounds half to even, so 12.5
  // gives 12 and 13.5 gives 14. Both 16-bit ends, 32767 and -32768, load unchanged.
  const Case cases[] = {{"250", 250}, {" 1500 ", 1500}, {"+750", 750}, {"12.5", 12}, {"13.5", 14}, {"32767", 32767}};
  for (const Case& c : cases) {
    Store("RefreshTime", c.stored);
    EXPECT_EQ(Load().RefreshTime, c.expected) << c.stored;
  }
  Store("PositionTime", "-32768");
  EXPECT_EQ(Load().PositionTime, -32768);
}

TEST_F(SettingsTest, ApplySetsTheTimerTheMonitorAndTheStacking) {
  struct Case {
    std::int16_t refreshTime;
    int interval;
  };
  // The timer interval is RefreshTime capped at 2000 ms, so 2001 and 10000 both give 2000, while
  // the monitor receives the uncapped value.
  const Case cases[] = {{250, 250}, {1999, 1999}, {2000, 2000}, {2001, 2000}, {10000, 2000}};
  for (const Case& c : cases) {
    Settings settings = Load();
    settings.RefreshTime = c.refreshTime;
    settings.TrackingOn = 1;
    // Only the 250 case asks for topmost, which checks that stacking gets exactly one call holding
    // KeepOnTop.
    settings.KeepOnTop = c.refreshTime == 250 ? 1 : 0;
    MainView view;
    MonitorSettings monitorSettings;
    FakeStacking window;
    ApplySettings(settings, view, monitorSettings, window);
    EXPECT_EQ(view.timerInterval, c.interval) << c.refreshTime;
    EXPECT_EQ(monitorSettings.RefreshTime, c.refreshTime);
    EXPECT_EQ(monitorSettings.TrackingOn, 1);
    EXPECT_EQ(window.calls, std::vector<bool>{c.refreshTime == 250});
  }
}

TEST_F(SettingsTest, SaveWritesTheTextFormsAndLoadReadsThemBack) {
  Settings settings = Load();
  settings.RefreshTime = 1999;
  settings.KeepOnTop = 1;
  settings.PositionTime = 300;
  // Commas, semicolons and a query in the URL, a non-ASCII user name and a path with spaces at
  // both ends check that text round-trips unchanged.
  settings.ServerURL = "http://example.net/trackhub/frmLogin.aspx?a=1,b=2;c";
  settings.Username = "Jörg Müller";
  settings.SavePath = " C:\\Flights\\Leg 3\\ ";
  settings.WarnWeather = false;
  ASSERT_TRUE(SaveSettings(settings, m_store, m_secrets));

  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "RefreshTime"), "1999");
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "WarnWeather"), "0");
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "WarnRealism"), "1");
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "SavePath"), " C:\\Flights\\Leg 3\\ ") << "written back unchanged";
  const Settings again = Load();
  for (const SettingField& field : SettingFields()) {
    EXPECT_EQ(SettingText(again, field), SettingText(settings, field)) << field.name;
  }
}

TEST_F(SettingsTest, ResetWarningsSavesAllFourOn) {
  Store("WarnFsuipc", "0");
  Store("WarnFs9Cfg", "0");
  Store("WarnWeather", "0");
  Store("WarnRealism", "0");
  Settings settings = Load();
  settings.WarnFsuipc = settings.WarnFs9Cfg = settings.WarnWeather = settings.WarnRealism = true;
  SaveSettings(settings, m_store, m_secrets);
  // Each switch stored as 0 is written back as 1.
  for (const char* name : {"WarnFsuipc", "WarnFs9Cfg", "WarnWeather", "WarnRealism"}) {
    EXPECT_EQ(m_store.ReadValue(kSettingsSection, name), "1") << name;
  }
}

TEST_F(SettingsTest, ThePasswordLivesInTheSecretStoreOnly) {
  Settings settings = Load();
  settings.Password = "p&ss=#+ word";
  SaveSettings(settings, m_store, m_secrets);
  EXPECT_EQ(m_secrets.ReadSecret(kPasswordSecretName), "p&ss=#+ word");
  // No key in the settings store is named Password and no value contains the secret, so the
  // password exists only in the secret store.
  for (const auto& [key, value] : m_store.Values()) {
    EXPECT_NE(key.second, "Password");
    EXPECT_EQ(value.find("p&ss"), std::string::npos) << key.second;
  }
  EXPECT_EQ(Load().Password, "p&ss=#+ word");
}

TEST_F(SettingsTest, AnOldStoredPasswordMovesIntoTheKeychain) {
  Store("Password", "old-secret");
  // Loading finds the plain-text entry, copies it into the secret store and removes it from the
  // settings store.
  EXPECT_EQ(Load().Password, "old-secret");
  EXPECT_EQ(m_secrets.ReadSecret(kPasswordSecretName), "old-secret");
  EXPECT_FALSE(m_store.ReadValue(kSettingsSection, "Password"));
  EXPECT_EQ(Load().Password, "old-secret") << "the next start reads it from the keychain";
}

TEST_F(SettingsTest, WithoutAKeychainTheOldPasswordStaysUntilOneKeepsIt) {
  MemorySecretStore runOnly(false);
  Store("Password", "old-secret");
  Settings settings;
  // With a run-only secret store the plain-text entry is left in place, and a new password goes
  // only to the secret store.
  LoadSettings(settings, m_store, runOnly);
  EXPECT_EQ(settings.Password, "old-secret");
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "Password"), "old-secret") << "removing it would lose it at exit";
  settings.Password = "new-secret";
  SaveSettings(settings, m_store, runOnly);
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "Password"), "old-secret") << "the new one is never written there";
  EXPECT_EQ(runOnly.ReadSecret(kPasswordSecretName), "new-secret");
}

TEST_F(SettingsTest, AStoreThatCannotBeWrittenLosesTheChangeQuietly) {
  m_store.SetWritable(false);
  Settings settings = Load();
  settings.RefreshTime = 500;
  // The save reports failure and nothing reaches the store, so a later load still gives the
  // default 1000.
  EXPECT_FALSE(SaveSettings(settings, m_store, m_secrets));
  m_store.SetWritable(true);
  EXPECT_EQ(Load().RefreshTime, 1000);
}

}  // namespace
}  // namespace quilvane
