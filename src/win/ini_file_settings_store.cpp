#include "win/ini_file_settings_store.h"

#include <windows.h>

#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "win/win_text.h"

namespace quilvane {
namespace {

// What the profile functions give back for an absent value; no stored text holds it.
constexpr wchar_t kAbsent[] = L"\x01\x02(absent)";

// Longest value text read (the settings are short; a longer one is not ours).
constexpr DWORD kMaxValueChars = 64 * 1024;

}  // namespace

IniFileSettingsStore::IniFileSettingsStore(std::filesystem::path file) : m_file(std::move(file)) {}

bool IniFileSettingsStore::EnsureFile() {
  std::error_code ec;
  if (std::filesystem::exists(m_file, ec)) {
    return true;
  }
  // A file that starts with the UTF-16 mark is kept in UTF-16 by the profile functions;
  // a new plain file would be written in the ANSI code page and lose other letters.
  std::ofstream out(m_file, std::ios::binary);
  out.write("\xFF\xFE", 2);
  return static_cast<bool>(out);
}

std::optional<std::string> IniFileSettingsStore::ReadValue(const std::string& section, const std::string& name) {
  const std::wstring sectionName = Widen(section);
  const std::wstring valueName = Widen(name);
  const std::wstring file = m_file.wstring();
  std::vector<wchar_t> buffer(256);
  for (;;) {
    const DWORD length = GetPrivateProfileStringW(sectionName.c_str(), valueName.c_str(), kAbsent, buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), file.c_str());
    if (length + 1 < buffer.size()) {
      const std::wstring text(buffer.data(), length);
      if (text == kAbsent) {
        return std::nullopt;
      }
      return Narrow(text);
    }
    if (buffer.size() > kMaxValueChars) {
      return std::nullopt;
    }
    buffer.resize(buffer.size() * 4);  // cut at the buffer's end: read again with room
  }
}

bool IniFileSettingsStore::WriteValue(const std::string& section, const std::string& name, const std::string& value) {
  // The profile format holds one line per value.
  if (value.find_first_of("\r\n") != std::string::npos || !EnsureFile() ||
      !WritePrivateProfileStringW(Widen(section).c_str(), Widen(name).c_str(), Widen(value).c_str(),
                                  m_file.wstring().c_str())) {
    m_failed = true;
    return false;
  }
  return true;
}

void IniFileSettingsStore::RemoveValue(const std::string& section, const std::string& name) {
  std::error_code ec;
  if (std::filesystem::exists(m_file, ec)) {
    WritePrivateProfileStringW(Widen(section).c_str(), Widen(name).c_str(), nullptr, m_file.wstring().c_str());
  }
}

bool IniFileSettingsStore::Flush() {
  // Writing nothing to no section makes Windows write a cached file out; that call
  // reports FALSE whatever happens, so only the refused writes count.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_file.wstring().c_str());
  const bool ok = !m_failed;
  m_failed = false;
  return ok;
}

}  // namespace quilvane
