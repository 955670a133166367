// The client's side of the request walk: whatever a server writes back into the
// buffer. The first byte says how many reads (of which sizes) were queued.
#include <array>
#include <cstring>
#include <vector>

#include "sim/aircraft_state.h"
#include "sim/offset_space.h"
#include "sim/publisher.h"
#include "sim/request_processor.h"
#include "simlink/fsuipc_client.h"
#include "simlink/in_process_transport.h"
#include "simlink/sim_offsets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilvane;
  if (size < 1) {
    return 0;
  }
  sim::OffsetSpace space;
  sim::PublishState(sim::AircraftState{}, space);
  sim::RequestProcessor processor(space);
  bool garbled = false;
  InProcessTransport transport([&](std::span<std::uint8_t> buffer) -> std::uintptr_t {
    if (!garbled) {
      return processor.Process(buffer);
    }
    // The answer: the input's bytes over the request records.
    std::memcpy(buffer.data(), data + 1, std::min(size - 1, buffer.size()));
    return 1;
  });
  FsuipcClient client(transport);
  std::int32_t result = 0;
  if (!client.FsuipcOpen(0, result)) {
    return 0;
  }
  garbled = true;
  const int reads = 1 + data[0] % 8;
  std::vector<std::vector<std::uint8_t>> answers(static_cast<std::size_t>(reads));
  for (int i = 0; i < reads; ++i) {
    const std::uint32_t count = 1U + static_cast<std::uint32_t>((data[0] >> 3) + i) % 16;
    answers[static_cast<std::size_t>(i)].assign(count, 0);
    client.FsuipcRead(kFieldClockTime.offset + 4 * static_cast<std::uint32_t>(i), count,
                      answers[static_cast<std::size_t>(i)].data(), result);
  }
  client.FsuipcProcess(result);
  return 0;
}
