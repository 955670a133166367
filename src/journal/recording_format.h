#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/date_time.h"
#include "util/format_locale.h"

namespace quilvane {

// The recording's format version, written now. Version 1 (no chained checksums, no
// error totals, no closing record) is still read; other versions are not replayed.
inline constexpr std::uint8_t kRecordingVersion = 2;

// What a recording says about itself, once, at its start.
struct RecordingHeader {
  std::string programVersion;     // the recording program's version text
  std::string simVersionName;     // "FS2004"
  std::string fsuipcVersionText;  // "3.455g"
  DayCount startUtc = 0;          // the leg's start (baton taken), UTC
  std::string zoneName;           // the PC's time-zone name at the start
  bool zoneDaylight = false;      // daylight time was in force then
  FormatLocale locale;            // the separators the leg's texts were printed with

  // Field-by-field equality.
  bool operator==(const RecordingHeader&) const = default;
};

// One read of a batch as the link answered it.
struct RecordedRead {
  std::uint16_t offset = 0;         // where in the simulator
  std::vector<std::uint8_t> bytes;  // 1 to 256 raw bytes

  // Field-by-field equality.
  bool operator==(const RecordedRead&) const = default;
};

// The kinds of record in a recording.
enum class RecordKind : std::uint8_t {
  Cycle = 1,     // one full cycle's sample
  Event = 2,     // a moment of the leg (LegEvent)
  LegFacts = 3,  // the aircraft's reference values read at the leg's start
  Resumed = 4,   // the leg was taken up again after a restart (the line the error log got)
  Sealed = 5,    // the recording is complete: how many records came before (never in `records`)
};

// One record. A cycle holds the reads whose bytes changed since the record before
// (the first holds all), the PC's clock and the results of the checks the sample
// read ran; an event its kind and time; the leg facts three values; a resume its
// time and the line it logged.
struct RecordingRecord {
  RecordKind kind = RecordKind::Cycle;
  DayCount pcLocalTime = 0;   // cycle: the sample's PC time; event: when it happened
  float pcTimer = 0;          // the seconds-since-midnight counter of the sample (or event)
  float cycleTimeOfDay = 0;   // cycle: the counter when the cycle began
  std::int16_t zoneBias = 0;  // cycle: the PC's zone bias in minutes
  bool simConfigOk = false;   // cycle: the three configuration checks
  bool realismOk = false;
  bool weatherOk = false;
  bool quick = false;               // cycle: a quick cycle (the crash flag alone) that ended the leg
  std::int16_t errorCount = 0;      // cycle: the leg's error total after it (0 in version 1)
  bool airportLooked = false;       // cycle: the nearest-airport answer changed in this record
  bool airportFound = false;        //   and whether one was found,
  std::string airportIdent;         //   its identifier
  double airportDistance = 0;       //   and distance
  std::vector<RecordedRead> reads;  // cycle: the reads that changed
  std::uint8_t event = 0;           // event: the LegEvent's number
  double vne = 0;                   // leg facts: the aircraft's never-exceed speed
  double vcruise = 0;               //   its cruise speed
  double crashTolerance = 0;        //   the simulator's crash tolerance
  std::string resumeLine;           // resumed: the line written to the error log then

  // Field-by-field equality.
  bool operator==(const RecordingRecord&) const = default;
};

// Writes a recording's frames: the header, then one frame per record (kind, payload
// length, payload, CRC-32), each CRC going on from the one before it, so a record taken
// out, put in or moved breaks the chain where it was; a closing frame counts the records
// before it, so a recording cut short is told from a finished one. The checksums show
// damage and careless edits; like the Validation-ID they are no signature.
class RecordingEncoder {
 public:
  // The file's first bytes: magic, version and the header's frame; starts the chain.
  std::string Header(const RecordingHeader& header);

  // The next record's frame.
  std::string Record(const RecordingRecord& record);

  // The closing frame: the recording is complete.
  std::string Seal();

  // Goes on after the last sound record of a recording read back (of this version).
  void ContinueAfter(std::uint32_t chain, std::uint32_t records);

 private:
  std::uint32_t m_chain = 0;
  std::uint32_t m_records = 0;
};

// A whole recording read back: the header, and the records up to the first that
// is cut short or damaged (a torn last record is skipped).
struct RecordingContent {
  RecordingHeader header;
  std::vector<RecordingRecord> records;
  std::size_t goodLength = 0;  // bytes up to the end of the last sound record
  std::uint8_t version = 0;    // the format version it was written in
  bool sealed = false;         // it ends with its closing record (version 2 on)
  bool torn = false;           // the bytes after the last sound record end inside a frame (cut short)
  std::uint32_t chain = 0;     // the last sound frame's CRC, for going on after it
};

// Reads a recording's whole bytes; nullopt for a file that is not one (or of another version).
std::optional<RecordingContent> DecodeRecording(std::string_view bytes);

}  // namespace quilvane
