/*
 * Finds the Unix socket of the D-Bus session bus. It takes the first unix entry with a path or
 * abstract name in DBUS_SESSION_BUS_ADDRESS, or else the bus file in XDG_RUNTIME_DIR when that
 * file exists. An empty result means that no bus was found.
 */
#include "settings/session_bus_address.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "util/text.h"

namespace quilvane {

namespace {

// The pieces of a text between its separators.
std::vector<std::string_view> Pieces(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start < text.size()) {
    // find gives npos when no separator is left, and min turns that into the end. Empty middle
    // pieces are kept ("a;;b" gives "a", "", "b"), but a trailing separator adds none.
    const std::size_t end = std::min(text.find(separator, start), text.size());
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

}  // namespace

SessionBusSocket SessionBusSocketOf(const std::string& address) {
  // Entries "transport:key=value,key=value" separated by ";", tried in order.
  for (const std::string_view entry : Pieces(address, ';')) {
    if (entry.substr(0, 5) != "unix:") {
      continue;
    }
    for (const std::string_view pair : Pieces(entry.substr(5), ',')) {
      // An empty path= value is skipped and the next pair is tried.
      if (pair.substr(0, 5) == "path=" && pair.size() > 5) {
        return {DecodePercentEscapes(pair.substr(5)), false};
      }
      if (pair.substr(0, 9) == "abstract=" && pair.size() > 9) {
        return {DecodePercentEscapes(pair.substr(9)), true};
      }
    }
  }
  return {};
}

SessionBusSocket SessionBusSocketFromEnvironment() {
  // A set variable is used even when it names no unix socket, and the runtime folder is then not
  // tried.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    return SessionBusSocketOf(address);
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') {
    return {};
  }
  const std::string path = std::string(runtime) + "/bus";
  std::error_code error;
  // The error-code form of exists answers false instead of throwing when the folder cannot be
  // read.
  return std::filesystem::exists(path, error) ? SessionBusSocket{path, false} : SessionBusSocket{};
}

}  // namespace quilvane
