#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/monitor.h"
#include "util/date_time.h"

namespace quilvane {

// What the leg journal holds: the monitor's state of an unfinished leg, when it
// was written, and which aircraft was flying then.
struct LegJournalContent {
  MonitorResumeState state;                 // what the monitor needs to go on
  DayCount writtenAt = 0;                   // PC local time of the write
  std::string aircraftTitle;                // the aircraft loaded at the write
  std::int16_t aircraftCounter = 0;         // its counter at the write
  std::vector<FinishedLeg> pendingReports;  // finished legs whose reports are not all on disk yet
  std::uint32_t generation = 0;             // counts the snapshots; the cycle records behind one carry it

  // Field-by-field equality.
  bool operator==(const LegJournalContent&) const = default;
};

// The first line of every journal; a file that does not begin with it is foreign.
inline constexpr std::string_view kLegJournalMagic = "Quilvane leg journal";

// The journal's format version. Version 1 (no last sample, no pending report) is
// still read; a file of any other version is never taken up.
inline constexpr int kLegJournalVersion = 2;

// The journal's text: a heading line, the version, one "key=value" line per value
// (numbers in their shortest exact form, texts with \\, \n and \r escaped) and a
// last line with the CRC-32 of everything before it.
std::string EncodeLegJournal(const LegJournalContent& content);

// Reads a journal's whole bytes. Any bytes give an answer: false (and `content`
// untouched) for a file that is foreign, of another version, damaged, cut short, with
// a value no leg can have, or that holds neither an unfinished leg nor a finished one
// waiting for its reports; `problem` (when given) then says why.
bool DecodeLegJournal(std::string_view bytes, LegJournalContent& content, std::string* problem = nullptr);

// Why no leg can have the values of `content` (a number that is not one or out of
// its range, text with control characters that would end up in a report); "" when
// every value can be taken up. The checksum only proves a journal was not damaged
// by chance: its values are checked before anything is built on them.
std::string LegJournalValueProblem(const LegJournalContent& content);

}  // namespace quilvane
