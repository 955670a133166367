#pragma once

#include <chrono>

#include "settings/session_bus_address.h"

namespace quilvane {

// Knocks at the session bus: connects and opens the authentication dialogue, which
// every bus answers at once. True when the bus took the connection, or kept it
// waiting, but said nothing within `limit` (a bus that hangs: whoever asks it waits
// without end); false when it answered, or when there is no bus to ask (asking then
// fails at once).
bool SessionBusIsSilent(const SessionBusSocket& socket, std::chrono::milliseconds limit);

}  // namespace quilvane
