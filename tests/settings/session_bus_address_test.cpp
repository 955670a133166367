// Where the session bus is: the socket its address names.
#include "settings/session_bus_address.h"

#include <gtest/gtest.h>

namespace quilvane::testing {
namespace {

// Each address is a semicolon-separated list of entries. The expected socket comes from the first
// unix entry carrying a path or abstract key, with percent escapes decoded; a tmpdir entry is
// passed over, and no such entry gives an empty name.
TEST(SessionBusAddress, TheFirstLocalSocketOfTheAddressIsKnockedAt) {
  struct Case {
    const char* address;
    const char* name;
    bool abstract;
  };
  const Case cases[] = {
      {"unix:path=/run/user/1000/bus", "/run/user/1000/bus", false},
      {"unix:abstract=/tmp/dbus-Xy1,guid=6e1f", "/tmp/dbus-Xy1", true},
      {"tcp:host=localhost,port=1;unix:guid=1,path=/tmp/a%20b%3bc", "/tmp/a b;c", false},
      {"unix:tmpdir=/tmp;unix:path=/second", "/second", false},
      {"autolaunch:", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    const SessionBusSocket socket = SessionBusSocketOf(c.address);
    EXPECT_EQ(socket.name, c.name) << c.address;
    // abstract is true only for the abstract= key, and it is false in both empty-name cases.
    EXPECT_EQ(socket.abstract, c.abstract) << c.address;
  }
}

}  // namespace
}  // namespace quilvane::testing
