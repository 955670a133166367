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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilvane;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<RecordingContent> decoded = DecodeRecording(bytes);
  const RecordingFile file = ReadAsFile(bytes);
  // The file reader gives what the bytes give: the same records, up to the same point.
  if (file.status == FileReadStatus::Read &&
      (file.content.has_value() != decoded.has_value() ||
       (decoded && (file.content->records.size() != decoded->records.size() ||
                    file.content->goodLength != decoded->goodLength)))) {
    std::abort();
  }
  if (!decoded) {
    return 0;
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
  return 0;
}
