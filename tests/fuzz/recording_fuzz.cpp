// Leg recordings (.qvrec) as quilvane-sim --replay and quilvane-replay read them: any
// bytes, from the file reader to the cycles laid out in time and put into the offset
// space.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "journal/crc32.h"
#include "journal/recording_file.h"
#include "journal/recording_format.h"
#include "sim/offset_space.h"
#include "sim/replay_source.h"

namespace {

// The bytes as the file a replay is given: a memory file of this process, read by path.
quilvane::RecordingFile ReadAsFile(std::string_view bytes) {
  const int fd = memfd_create("recording.qvrec", MFD_CLOEXEC);
  if (fd < 0) {
    return {};
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) {
      close(fd);
      return {};
    }
    written += static_cast<std::size_t>(n);
  }
  quilvane::RecordingFile file = quilvane::ReadRecordingFile("/proc/self/fd/" + std::to_string(fd));
  close(fd);
  return file;
}

// The bytes with every frame's CRC made right (magic, then frames of kind, 16-bit length,
// payload and CRC-32 of the three), so that mutations get past the CRCs to the payloads.
std::string WithFramesChecked(std::string_view bytes) {
  std::string fixed(bytes);
  std::size_t at = 5;  // after "QVREC"
  while (at + 7 <= fixed.size()) {
    const std::size_t length = static_cast<std::uint8_t>(fixed[at + 1]) |
                               (static_cast<std::size_t>(static_cast<std::uint8_t>(fixed[at + 2])) << 8);
    const std::size_t covered = 3 + length;
    if (at + covered + 4 > fixed.size()) {
      break;
    }
    const std::uint32_t crc = quilvane::Crc32(std::string_view(fixed).substr(at, covered));
    for (int i = 0; i < 4; ++i) {
      fixed[at + covered + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    }
    at += covered + 4;
  }
  return fixed;
}

// Decodes the bytes as a replay reads them and serves what they hold.
void Replay(std::string_view bytes) {
  using namespace quilvane;
  const std::size_t size = bytes.size();
  const std::optional<RecordingContent> decoded = DecodeRecording(bytes);
  const RecordingFile file = ReadAsFile(bytes);
  // The file reader gives what the bytes give: the same records, up to the same point.
  if (file.status == FileReadStatus::Read && (file.content.has_value() != decoded.has_value() ||
                                              (decoded && (file.content->records.size() != decoded->records.size() ||
                                                           file.content->goodLength != decoded->goodLength)))) {
    std::abort();
  }
  if (!decoded) {
    return;
  }
  if (decoded->goodLength > size) {
    std::abort();
  }
  // Served as a replay at several speeds, every cycle in turn and then all that are left.
  for (const double speed : {1.0, 20.0, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    sim::ReplaySource source(*decoded, speed);
    sim::OffsetSpace space;
    source.SetOwnTexts("/tmp/fs9/", "Aircraft\\c172\\c172.air");
    source.PublishFirst(space);
    static_cast<void>(source.AircraftTitle());
    while (const std::optional<double> due = source.NextDue()) {
      if (source.PublishDue(*due, space) == 0) {
        break;
      }
    }
    source.PublishDue(std::numeric_limits<double>::infinity(), space);
    if (source.Published() != source.CycleCount()) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Replay(bytes);
  Replay(WithFramesChecked(bytes));
  return 0;
}
