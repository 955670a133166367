#pragma once

#include <map>
#include <optional>
#include <string>

#include "settings/secret_store.h"

namespace quilvane {

// Secrets in the Windows Credential Manager as generic credentials of this user,
// named "<prefix>/<name>" ("Quilvane/Password"), kept for the logon session and
// beyond (CRED_PERSIST_LOCAL_MACHINE). Where the Credential Manager refuses a write,
// the secret is kept for this run only and IsPersistent() says so.
class CredentialSecretStore final : public SecretStore {
 public:
  // Credentials named "<prefix>/<name>"; tests use a prefix of their own.
  explicit CredentialSecretStore(std::string prefix = "Quilvane");

  std::optional<std::string> ReadSecret(const std::string& name) override;
  bool WriteSecret(const std::string& name, const std::string& value) override;
  void RemoveSecret(const std::string& name) override;
  bool IsPersistent() override { return m_persistent; }

 private:
  std::string TargetName(const std::string& name) const { return m_prefix + "/" + name; }

  std::string m_prefix;
  bool m_persistent = true;
  std::map<std::string, std::string> m_runSecrets;  // kept here when the manager refused them
};

}  // namespace quilvane
