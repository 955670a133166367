#pragma once

#include <string>

namespace quilvane {

// A local socket of the desktop's session bus.
struct SessionBusSocket {
  std::string name;       // a path, or a name in the abstract namespace
  bool abstract = false;  // true: `name` lives in the abstract namespace
};

// The socket a session-bus address names: its first "unix:" entry with a path or an
// abstract name (%XX escapes decoded). An empty name when there is none.
SessionBusSocket SessionBusSocketOf(const std::string& address);

// The session bus's socket as the environment says: DBUS_SESSION_BUS_ADDRESS, or
// $XDG_RUNTIME_DIR/bus where that variable is unset and the socket exists.
SessionBusSocket SessionBusSocketFromEnvironment();

}  // namespace quilvane
