#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "journal/leg_journal_format.h"

namespace quilvane {

// What changes from one cycle of a leg to the next when nothing else does: the sums,
// the maxima, the last sample and the moment of the write. The journal appends one
// fixed-size record of these per cycle behind its last full snapshot instead of
// writing the whole leg again; a snapshot (each change of state, each error, and
// every few minutes) starts a new generation and empties the records.
struct LegJournalDelta {
  std::uint32_t generation = 0;  // the snapshot it follows
  std::uint32_t sequence = 0;    // 0, 1, 2 ... since that snapshot
  double batonGotUtc = 0;        // the leg it belongs to
  double writtenAt = 0;          // PC local time of the cycle
  double sumIas = 0;
  double samples = 0;
  double sumWind = 0;
  double overspeedSecs = 0;
  double maxGroundSpeed = 0;
  double maxIas = 0;
  double maxAltitude = 0;
  SampleMark lastSample;
  bool airborne = false;
};

// The size of one record on disk.
inline constexpr std::size_t kLegJournalDeltaSize = 148;

// The delta of `content` as it stands now (its generation and the leg's start included).
LegJournalDelta DeltaOf(const LegJournalContent& content, std::uint32_t sequence);

// The delta of a monitor state written at `writtenAt` behind snapshot `generation`.
LegJournalDelta DeltaOf(const MonitorResumeState& state, double writtenAt, std::uint32_t generation,
                        std::uint32_t sequence);

// Puts a delta's values into `content`, or into a monitor state.
void ApplyDelta(const LegJournalDelta& delta, LegJournalContent& content);
void ApplyDelta(const LegJournalDelta& delta, MonitorResumeState& state);

// Whether `a` and `b` differ in nothing but what a delta carries (and the airborne flag,
// which a delta carries too).
bool DiffersOnlyByDelta(const MonitorResumeState& a, const MonitorResumeState& b);

// One record's bytes: magic, the values in little-endian order, a CRC-32.
std::array<char, kLegJournalDeltaSize> EncodeDelta(const LegJournalDelta& delta);

// Applies to `content` the records in `bytes` that follow its snapshot (same leg,
// same generation, sequence without a gap), up to the first that is torn, damaged
// or foreign. Returns how many were applied.
std::size_t ApplyDeltaRecords(std::string_view bytes, LegJournalContent& content);

}  // namespace quilvane
