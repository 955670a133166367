// The server's side of the request walk: any bytes a client can put in its buffer.
#include <cstring>
#include <vector>

#include "sim/offset_space.h"
#include "sim/request_processor.h"
#include "simlink/request_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The walk itself over a buffer exactly as long as the input, so that a read past
  // its end is caught by the sanitizer.
  std::vector<std::uint8_t> exact(data, data + size);
  quilvane::WalkRequests(exact,
                         [](const quilvane::RequestRecord& record) { return record.data.size() == record.count; });

  // The processor over a full-size buffer, as the server sees one.
  std::vector<std::uint8_t> buffer(quilvane::kRequestBufferSize, 0);
  std::memcpy(buffer.data(), data, size < buffer.size() ? size : buffer.size());
  quilvane::sim::OffsetSpace space;
  quilvane::sim::RequestProcessor processor(space, [](std::uint32_t, std::uint32_t) {});
  processor.Process(buffer);
  return 0;
}
