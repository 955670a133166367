#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/date_time.h"
#include "util/format_locale.h"

namespace quilvane {

// The recording's format version; a file of another version is not replayed.
inline constexpr std::uint8_t kRecordingVersion = 1;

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

// The file's first bytes: magic, version, length, the header's text and its CRC.
std::string EncodeRecordingHeader(const RecordingHeader& header);

// One record as it is appended: kind, payload length, payload, CRC-32.
std::string EncodeRecord(const RecordingRecord& record);

// A whole recording read back: the header, and the records up to the first that
// is cut short or damaged (a torn last record is skipped).
struct RecordingContent {
  RecordingHeader header;
  std::vector<RecordingRecord> records;
  std::size_t goodLength = 0;  // bytes up to the end of the last sound record
};

// Reads a recording's whole bytes; nullopt for a file that is not one (or of another version).
std::optional<RecordingContent> DecodeRecording(std::string_view bytes);

}  // namespace quilvane
