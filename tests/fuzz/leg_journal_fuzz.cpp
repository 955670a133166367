// What a restart reads back: the leg journal in DATA and a leg's recording, whatever
// a crash, a disk or another program left in them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "journal/leg_journal_format.h"
#include "journal/recorded_track.h"
#include "journal/recording_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quilvane::LegJournalContent content;
  quilvane::DecodeLegJournal(bytes, content);
  if (const auto recording = quilvane::DecodeRecording(bytes)) {
    quilvane::RecordedTrack(*recording);  // the map's track, read from whatever was decoded
  }
  return 0;
}
