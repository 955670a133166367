#pragma once

#include <map>
#include <optional>
#include <string>

#include "settings/secret_store.h"

namespace quilvane {

// Secrets in memory for this run only: the fall-back where no keychain service
// runs, and the test double (which may claim to be persistent).
class MemorySecretStore final : public SecretStore {
 public:
  // persistent: what IsPersistent() answers (a test's stand-in for a keychain).
  explicit MemorySecretStore(bool persistent = false) : m_persistent(persistent) {}

  std::optional<std::string> ReadSecret(const std::string& name) override;
  bool WriteSecret(const std::string& name, const std::string& value) override;
  void RemoveSecret(const std::string& name) override;
  bool IsPersistent() override { return m_persistent; }

 private:
  std::map<std::string, std::string> m_secrets;
  bool m_persistent;
};

}  // namespace quilvane
