#include "settings/qt_secret_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "settings/qt_settings_store.h"
#include "settings/settings.h"
#include "settings/settings_io.h"

namespace quilvane {
namespace {

// These runs are registered with an environment that has no keychain service (no
// session bus at all, or a bus without the service); on a desktop with a real
// keychain they would write into the user's keychain, so they run only there.
class QtSecretStoreWithoutKeychain : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("QUILVANE_EXPECT_NO_KEYCHAIN") == nullptr) {
      GTEST_SKIP() << "runs only where ctest removes the keychain";
    }
  }
};

TEST_F(QtSecretStoreWithoutKeychain, KeepsThePasswordForTheRunAndSaysSo) {
  QtSecretStore secrets(std::chrono::seconds(5));
  EXPECT_FALSE(secrets.ReadSecret("Password"));
  EXPECT_FALSE(secrets.IsPersistent());
  EXPECT_TRUE(secrets.WriteSecret("Password", "run-only & =#+"));
  EXPECT_EQ(secrets.ReadSecret("Password"), "run-only & =#+");
  EXPECT_FALSE(secrets.IsPersistent());
  secrets.RemoveSecret("Password");
  EXPECT_FALSE(secrets.ReadSecret("Password"));
}

TEST_F(QtSecretStoreWithoutKeychain, SettingsLoadAndSaveGoOnWithTheDefaultPassword) {
  QtSecretStore secrets(std::chrono::seconds(5));
  Settings settings;
  QtSettingsStore store(std::filesystem::temp_directory_path() / "quilvane-secret-test-unused" / "Quilvane.ini");
  LoadSettings(settings, store, secrets);
  EXPECT_EQ(settings.Password, "zkvq");
  settings.Password = "changed";
  SaveSettings(settings, store, secrets);
  Settings again;
  LoadSettings(again, store, secrets);
  EXPECT_EQ(again.Password, "changed") << "kept for the run";
  EXPECT_FALSE(store.ReadValue("Settings", "Password"));
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / "quilvane-secret-test-unused");
}

}  // namespace
}  // namespace quilvane
