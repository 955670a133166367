// What a restart reads back: the leg journal in DATA and a leg's recording, whatever
// a crash, a disk or another program left in them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "journal/leg_journal_delta.h"
#include "journal/leg_journal_format.h"
#include "journal/recorded_track.h"
#include "journal/recording_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The journal's own load: its snapshot, then the records of what moved since, then
  // the check of every value. The input is split at its first form feed into the two
  // files (a snapshot never holds one), so both parts mutate together.
  const std::size_t split = bytes.find('\f');
  const std::string_view snapshot = bytes.substr(0, split);
  const std::string_view delta = split == std::string_view::npos ? std::string_view{} : bytes.substr(split + 1);
  quilvane::LegJournalContent content;
  if (quilvane::DecodeLegJournal(snapshot, content)) {
    quilvane::ApplyDeltaRecords(delta, content);
    quilvane::LegJournalValueProblem(content);
  }
  if (const auto recording = quilvane::DecodeRecording(bytes)) {
    quilvane::RecordedTrack(*recording);  // the map's track, read from whatever was decoded
  }
  return 0;
}
