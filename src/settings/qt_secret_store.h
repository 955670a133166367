#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "settings/secret_store.h"

namespace QKeychain {
class Job;
}

namespace quilvane {

// Secrets in the desktop's keychain through QtKeychain (the Credential Manager on
// Windows, the Secret Service or KWallet on Linux), under the service "Quilvane".
// Each keychain call waits for its answer in a local event loop for at most the
// given time. Where the keychain does not answer or is missing, secrets are kept
// for this run only and IsPersistent() says so; the keychain is then not asked
// again during the run. A QCoreApplication must exist for the keychain to be asked.
class QtSecretStore final : public SecretStore {
 public:
  // waitLimit: the longest one keychain call may take before it counts as missing.
  explicit QtSecretStore(std::chrono::milliseconds waitLimit = std::chrono::seconds(5));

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

  std::chrono::milliseconds m_waitLimit;
  std::map<std::string, std::string> m_runSecrets;  // this run's copy of every secret read or written
  std::optional<bool> m_persistent;                 // unknown until the keychain first answered
};

}  // namespace quilvane
