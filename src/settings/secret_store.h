#pragma once

#include <optional>
#include <string>

namespace quilvane {

// Where the tracking password is kept: the desktop's keychain (the Credential
// Manager on Windows, the Secret Service on Linux) or, where there is none, the
// memory of this run. Secrets never go into the settings store. Nothing here
// throws or waits without bound.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // The secret kept under that name; nullopt when none is kept.
  virtual std::optional<std::string> ReadSecret(const std::string& name) = 0;

  // Keeps the secret under that name; true when it is kept, for this run at least.
  virtual bool WriteSecret(const std::string& name, const std::string& value) = 0;

  // Forgets the secret under that name.
  virtual void RemoveSecret(const std::string& name) = 0;

  // Whether kept secrets outlive this run (false: the settings window tells the
  // pilot the password will be asked for again).
  virtual bool IsPersistent() = 0;
};

}  // namespace quilvane
