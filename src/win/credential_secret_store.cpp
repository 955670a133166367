/*
 * Stores secrets as generic Windows credentials, with a map for this run in front of them.
 * ReadSecret looks in the map first, so a secret the Credential Manager refused still reads back
 * during the run. WriteSecret and RemoveSecret keep the map and the stored credential in step.
 */
#include "win/credential_secret_store.h"

// clang-format off
#include <windows.h>
#include <wincred.h>
// clang-format on

#include <utility>

#include "win/win_text.h"

namespace quilvane {

CredentialSecretStore::CredentialSecretStore(std::string prefix) : m_prefix(std::move(prefix)) {}

std::optional<std::string> CredentialSecretStore::ReadSecret(const std::string& name) {
  const auto kept = m_runSecrets.find(name);
  if (kept != m_runSecrets.end()) {
    return kept->second;
  }
  PCREDENTIALW credential = nullptr;
  if (!CredReadW(Widen(TargetName(name)).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
    return std::nullopt;
  }
  // The blob holds the secret's UTF-8 bytes.
  std::string value(reinterpret_cast<const char*>(credential->CredentialBlob), credential->CredentialBlobSize);
  CredFree(credential);
  return value;
}

bool CredentialSecretStore::WriteSecret(const std::string& name, const std::string& value) {
  std::wstring target = Widen(TargetName(name));
  std::wstring user = Widen(m_prefix);
  // A copy, so the bytes handed to the Credential Manager can be zeroed afterwards without
  // touching `value`.
  std::string blob = value;
  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = target.data();
  credential.UserName = user.data();
  credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
  credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  if (CredWriteW(&credential, 0)) {
    // A copy kept for this run by an earlier refused write would otherwise hide the value just
    // stored.
    m_runSecrets.erase(name);
    SecureZeroMemory(blob.data(), blob.size());
    return true;
  }
  SecureZeroMemory(blob.data(), blob.size());
  // After any refused write, IsPersistent reports false for the rest of the object's life, and the
  // call still returns true.
  m_persistent = false;
  m_runSecrets[name] = value;
  return true;
}

void CredentialSecretStore::RemoveSecret(const std::string& name) {
  m_runSecrets.erase(name);
  // The result is not checked, so removing a name that was never stored passes silently.
  CredDeleteW(Widen(TargetName(name)).c_str(), CRED_TYPE_GENERIC, 0);
}

}  // namespace quilvane
