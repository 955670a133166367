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

  // The processor over a full-size buffer, and over the records the server copies out
  // of one: both give the same answer and the same offset space.
  std::vector<std::uint8_t> buffer(quilvane::kRequestBufferSize, 0);
  std::memcpy(buffer.data(), data, size < buffer.size() ? size : buffer.size());
  std::vector<std::uint8_t> copy(quilvane::kRequestBufferSize, 0xA5);
  const std::size_t copied = quilvane::CopyRequests(buffer, copy);
  quilvane::sim::OffsetSpace whole;
  quilvane::sim::OffsetSpace records;
  quilvane::sim::RequestProcessor wholeProcessor(whole, [](std::uint32_t, std::uint32_t) {});
  quilvane::sim::RequestProcessor recordsProcessor(records, [](std::uint32_t, std::uint32_t) {});
  const std::uintptr_t wholeReply = wholeProcessor.Process(buffer);
  const std::uintptr_t recordsReply = recordsProcessor.Process({copy.data(), copied});
  std::vector<std::uint8_t> wholeSpace(quilvane::kOffsetSpaceSize);
  std::vector<std::uint8_t> recordsSpace(quilvane::kOffsetSpaceSize);
  whole.Read(0, wholeSpace);
  records.Read(0, recordsSpace);
  if (wholeReply != recordsReply || std::memcmp(copy.data(), buffer.data(), copied) != 0 ||
      wholeSpace != recordsSpace) {
    __builtin_trap();
  }
  return 0;
}
