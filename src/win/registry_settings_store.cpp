/*
 * Stores settings as registry values below HKEY_CURRENT_USER, one subkey per section under
 * KeyPath(). Each call opens or creates its key afresh, and the Key guard closes it on every
 * return path, so no handle outlives a call. Reads turn a REG_DWORD into decimal text and a REG_SZ
 * or REG_EXPAND_SZ into narrow text through Narrow; writes always store REG_SZ. A refused write
 * sets m_failed, which the next Flush reports once and then clears.
 */
#include "win/registry_settings_store.h"

#include <windows.h>

#include <cstring>
#include <utility>
#include <vector>

#include "win/win_text.h"

namespace quilvane {
namespace {

// Longest value text read (the settings are short; a larger value is a foreign one).
constexpr DWORD kMaxValueBytes = 64 * 1024;

// Closes a registry key when it goes out of scope.
struct Key {
  // Null until RegOpenKeyExW or RegCreateKeyExW fills it; the destructor closes only a non-null
  // handle, so returning after a failed open closes nothing.
  HKEY handle = nullptr;
  ~Key() {
    if (handle != nullptr) {
      RegCloseKey(handle);
    }
  }
};

}  // namespace

RegistrySettingsStore::RegistrySettingsStore(std::string application) : m_application(std::move(application)) {}

// A missing section key, a missing value, an oversized value and an unsupported type all give
// nullopt, the same as an absent setting.
std::optional<std::string> RegistrySettingsStore::ReadValue(const std::string& section, const std::string& name) {
  Key key;
  const std::wstring path = Widen(KeyPath() + "\\" + section);
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key.handle) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring valueName = Widen(name);
  DWORD type = 0;
  DWORD size = 0;
  // The first query passes no buffer and so only learns the type and byte size; a value over
  // kMaxValueBytes is refused before anything is allocated.
  if (RegQueryValueExW(key.handle, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      size > kMaxValueBytes) {
    return std::nullopt;
  }
  // The buffer is zero-filled with room for one more wchar_t, but the second query is told only
  // `size` bytes, so a value that grew between the two queries fails it and reads as absent.
  std::vector<BYTE> data(size + sizeof(wchar_t), 0);
  if (RegQueryValueExW(key.handle, valueName.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // A four-byte REG_DWORD becomes its decimal text, e.g. 75 gives "75", so it reads like the
  // strings this store writes.
  if (type == REG_DWORD && size == sizeof(DWORD)) {
    DWORD number = 0;
    std::memcpy(&number, data.data(), sizeof(number));
    return std::to_string(number);
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    return std::nullopt;
  }
  // An odd trailing byte is dropped by the division. Trailing nulls are then stripped: "ab" stored
  // with its terminator is 6 bytes, so 3 wchar_t, which gives "ab".
  std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') {
    text.pop_back();
  }
  return Narrow(text);
}

bool RegistrySettingsStore::WriteValue(const std::string& section, const std::string& name, const std::string& value) {
  Key key;
  const std::wstring path = Widen(KeyPath() + "\\" + section);
  // Creates the section key, and any missing parent keys, when it does not exist yet.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key.handle, nullptr) !=
      ERROR_SUCCESS) {
    m_failed = true;
    return false;
  }
  const std::wstring text = Widen(value);
  const std::wstring valueName = Widen(name);
  // The byte count includes the terminating null: "ab" gives (2 + 1) * 2 = 6 bytes.
  const LONG result =
      RegSetValueExW(key.handle, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  if (result != ERROR_SUCCESS) {
    m_failed = true;
    return false;
  }
  return true;
}

void RegistrySettingsStore::RemoveValue(const std::string& section, const std::string& name) {
  Key key;
  const std::wstring path = Widen(KeyPath() + "\\" + section);
  // A missing key or value is ignored, and the result of the delete is not checked.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key.handle) == ERROR_SUCCESS) {
    RegDeleteValueW(key.handle, Widen(name).c_str());
  }
}

bool RegistrySettingsStore::Flush() {
  Key key;
  const std::wstring path = Widen(KeyPath());
  // Creating the program key here lets Flush succeed on a profile that has no key yet; RegFlushKey
  // then writes the key out.
  const bool writable = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                        &key.handle, nullptr) == ERROR_SUCCESS;
  if (writable) {
    RegFlushKey(key.handle);
  }
  const bool ok = writable && !m_failed;
  // Cleared so the next Flush reports only writes refused after this one.
  m_failed = false;
  return ok;
}

bool RegistrySettingsStore::DeleteAll() {
  // Removes the program key with all its section subkeys; a key that does not exist gives false.
  return RegDeleteTreeW(HKEY_CURRENT_USER, Widen(KeyPath()).c_str()) == ERROR_SUCCESS;
}

}  // namespace quilvane
