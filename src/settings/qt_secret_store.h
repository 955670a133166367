#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "settings/secret_store.h"
#include "settings/qt_session_bus_probe.h"
#include "util/user_interface.h"

namespace QKeychain {
class Job;
}

namespace quilvane {

// What the pilot is told when the keychain does not answer.
inline constexpr const char* kKeychainSilentText =
    "The keychain does not answer. The tracking password is kept for this run only.";

// Secrets in the desktop's keychain through QtKeychain (the Credential Manager on
// Windows, the Secret Service or KWallet on Linux), under the service "Quilvane".
// Each keychain call waits for its answer in a local event loop for at most the
// given time. Where the keychain does not answer or is missing, secrets are kept
// for this run only and IsPersistent() says so; the keychain is then not asked
// again during the run. A QCoreApplication must exist for the keychain to be asked.
//
// Before the keychain is first asked, the session bus it speaks through is knocked
// at, for at most the same time: a bus that takes the call and never answers would
// hold the keychain's first call, and the program with it, for good (the bus library
// waits for that answer without a limit). Such a bus, or a keychain call that runs
// out of time, makes the secrets run-only, and the pilot is told once
// (kKeychainSilentText).
class QtSecretStore final : public SecretStore {
 public:
  // waitLimit: the longest one keychain call may take before it counts as missing.
  // bus: the session bus to knock at; by default the one the environment names.
  explicit QtSecretStore(std::chrono::milliseconds waitLimit = std::chrono::seconds(5),
                         std::optional<SessionBusSocket> bus = std::nullopt);

  // Where the pilot is told that the keychain does not answer (nullptr: nobody).
  void SetUserInterface(UserInterface* ui) { m_ui = ui; }

  std::optional<std::string> ReadSecret(const std::string& name) override;
  bool WriteSecret(const std::string& name, const std::string& value) override;
  void RemoveSecret(const std::string& name) override;
  bool IsPersistent() override;

 private:
  // How a keychain call ended.
  enum class Outcome { Done, NotFound, NoKeychain };

  // Runs the job and waits for it; a job that does not end in time is left to delete itself.
  Outcome RunJob(std::unique_ptr<QKeychain::Job>& job);
  bool KeychainUsable() const { return m_persistent.value_or(true); }
  void TellSilent();

  std::chrono::milliseconds m_waitLimit;
  std::optional<SessionBusSocket> m_bus;  // knocked at once, before the first call; then reset
  UserInterface* m_ui = nullptr;
  bool m_toldSilent = false;
  std::map<std::string, std::string> m_runSecrets;  // this run's copy of every secret read or written
  std::optional<bool> m_persistent;                 // unknown until the keychain first answered
};

}  // namespace quilvane
