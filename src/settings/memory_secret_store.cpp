/*
 * Holds secrets in a map keyed by name, for this run only.
 */
#include "settings/memory_secret_store.h"

namespace quilvane {

std::optional<std::string> MemorySecretStore::ReadSecret(const std::string& name) {
  const auto found = m_secrets.find(name);
  if (found == m_secrets.end()) {
    return std::nullopt;
  }
  return found->second;
}

bool MemorySecretStore::WriteSecret(const std::string& name, const std::string& value) {
  // Replaces any earlier value under the name, so a write never fails.
  m_secrets[name] = value;
  return true;
}

void MemorySecretStore::RemoveSecret(const std::string& name) {
  m_secrets.erase(name);
}

}  // namespace quilvane
