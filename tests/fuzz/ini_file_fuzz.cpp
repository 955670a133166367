// The simulator's and the aircraft's configuration files. The first line names the
// section and key to look for; the rest is the file.
#include <string_view>

#include "util/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = text.find('\n');
  const std::string_view first = lineEnd == std::string_view::npos ? std::string_view() : text.substr(0, lineEnd);
  const std::string_view contents = lineEnd == std::string_view::npos ? text : text.substr(lineEnd + 1);
  const std::size_t split = first.find('|');
  const std::string_view section = split == std::string_view::npos ? first : first.substr(0, split);
  const std::string_view key = split == std::string_view::npos ? std::string_view("key") : first.substr(split + 1);
  quilvane::FindIniValue(contents, section, key, "default");
  quilvane::FindIniValue(contents, "REALISM", "CrashDetection", "");
  quilvane::FindIniValue(contents, "Reference Speeds", "max_indicated_speed", "");
  return 0;
}
