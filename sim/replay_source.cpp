/*
 * Lays a recording's cycle records out on a timeline and writes them into an offset space as the
 * caller's clock reaches them. The constructor keeps only the cycle records, takes the speeds of
 * the first leg-facts record that has any, and computes each cycle's due time once. PublishFirst
 * and PublishDue both advance the single cursor m_published, so cycles go out strictly in order
 * and each at most once. Each publish copies a cycle's reads into the space and takes that cycle's
 * checks, except reads overlapping the two file-naming fields; PublishOwnWords fills those from
 * SetOwnTexts instead, so SetOwnTexts must come before PublishFirst for our texts to be served.
 */
#include "sim/replay_source.h"

#include <algorithm>
#include <cmath>

#include "sim/scenario.h"
#include "simlink/fsuipc_client.h"
#include "simlink/sim_offsets.h"
#include "util/code_page.h"

namespace quilvane::sim {
namespace {

constexpr std::uint32_t kSimVersionMark = 0xFADE0000;
constexpr std::uint32_t kFs2004Number = 7;
constexpr std::uint32_t kDefaultFsuipcVersion = 0x36240000;

// Half-open ranges share a byte: a read at 10 of size 4 overlaps a field at 12 of size 2 (10 < 14
// and 14 > 12), while a read ending exactly at the field's start does not.
bool Overlaps(std::uint32_t offset, std::size_t size, const SimField& field) {
  return offset < field.offset + field.size && offset + size > field.offset;
}

// Reads that name files on the recording PC; ours are served in their place.
bool NamesRecordingFiles(const RecordedRead& read) {
  // One overlapping byte drops the whole read, so a read that spans a file field and a
  // neighbouring field loses the neighbour too.
  return Overlaps(read.offset, read.bytes.size(), kFieldInstallFolder) ||
         Overlaps(read.offset, read.bytes.size(), kFieldAircraftModelPath);
}

// Looks for the header's simulator name among the client's names for numbers 0 to 15 and puts the
// matching number under the mark; an empty or unmatched name falls back to kFs2004Number.
std::uint32_t SimVersionWord(const std::string& name) {
  for (std::uint32_t number = 0; number < 16; ++number) {
    // An empty name never matches, whatever SimulatorName returns for some number, so it always
    // takes the fallback below.
    if (!name.empty() && FsuipcClient::SimulatorName(number) == name) {
      return kSimVersionMark | number;
    }
  }
  return kSimVersionMark | kFs2004Number;
}

}  // namespace

ReplaySource::ReplaySource(const RecordingContent& content, double speed) : m_header(content.header) {
  // Zero, negative and NaN speeds all fail this test and replay at the recorded pace, which also
  // keeps the divisions below finite.
  const double pace = speed > 0 ? speed : 1.0;
  for (const RecordingRecord& record : content.records) {
    if (record.kind == RecordKind::Cycle) {
      m_cycles.push_back(record);
    } else if (record.kind == RecordKind::LegFacts && m_vne == 0 && m_vcruise == 0) {
      m_vne = record.vne;
      m_vcruise = record.vcruise;
    }
  }
  double recorded = 0;
  for (std::size_t i = 0; i < m_cycles.size(); ++i) {
    if (i > 0) {
      // Whole milliseconds: a day count near today's holds a second only to a few microseconds.
      const double gap = std::round((m_cycles[i].pcLocalTime - m_cycles[i - 1].pcLocalTime) * 86400000.0) / 1000.0;
      // A clock set back counts as no time; a NaN from a damaged value too.
      recorded += gap > 0 ? std::min(gap, kLongestReplayedGapSeconds) : 0.0;
    }
    // Due times are the shortened recorded time divided by the pace: at speed 2, a cycle 30
    // recorded seconds in is due 15 real seconds after the start, and cycle 0 is always due at 0.
    // Gaps are never negative, so m_due never decreases, which PublishDue relies on.
    m_due.push_back(recorded / pace);
  }
  // Kept at the recorded pace, not divided by the speed.
  m_recordedSeconds = recorded;
  if (!m_cycles.empty()) {
    const RecordingRecord& first = m_cycles.front();
    // So Checks() answers for the first cycle even before it is published; with no cycles the
    // checks stay all false.
    m_checks = RecordedChecks{first.simConfigOk, first.realismOk, first.weatherOk};
  }
}

// Returns the first nonempty read that starts exactly at the title field, cut at its first zero
// byte and converted from Windows-1252; a read that only overlaps the field without starting at it
// is not found.
std::string ReplaySource::AircraftTitle() const {
  for (const RecordingRecord& cycle : m_cycles) {
    for (const RecordedRead& read : cycle.reads) {
      if (read.offset == kFieldAircraftTitle.offset && !read.bytes.empty()) {
        const auto end = std::find(read.bytes.begin(), read.bytes.end(), std::uint8_t{0});
        return Windows1252ToUtf8(std::string(read.bytes.begin(), end));
      }
    }
  }
  return "";
}

void ReplaySource::SetOwnTexts(std::string installationFolder, std::string aircraftPath) {
  m_installationFolder = std::move(installationFolder);
  m_aircraftPath = std::move(aircraftPath);
}

void ReplaySource::PublishOwnWords(OffsetSpace& space) const {
  std::uint32_t fsuipcWord = 0;
  // A header text that fails to parse, or parses to 0, is served as kDefaultFsuipcVersion, so the
  // word published here is never 0.
  if (!ParseFsuipcVersion(m_header.fsuipcVersionText, fsuipcWord) || fsuipcWord == 0) {
    fsuipcWord = kDefaultFsuipcVersion;
  }
  space.SetU32(kFieldFsuipcVersion.offset, fsuipcWord);
  space.SetU32(kFieldSimVersion.offset, SimVersionWord(m_header.simVersionName));
  // Our UTF-8 texts go back to Windows-1252, bounded by each field's size.
  space.SetText(kFieldInstallFolder.offset, Utf8ToWindows1252(m_installationFolder), kFieldInstallFolder.size);
  space.SetText(kFieldAircraftModelPath.offset, Utf8ToWindows1252(m_aircraftPath), kFieldAircraftModelPath.size);
}

void ReplaySource::Publish(std::size_t index, OffsetSpace& space) {
  const RecordingRecord& cycle = m_cycles[index];
  for (const RecordedRead& read : cycle.reads) {
    if (!NamesRecordingFiles(read)) {
      space.Write(read.offset, read.bytes);  // a read past the space is left out whole
    }
  }
  m_checks = RecordedChecks{cycle.simConfigOk, cycle.realismOk, cycle.weatherOk};
  // A count, not an index: publishing cycle 0 makes it 1, and it is the index of the next cycle to
  // go out.
  m_published = index + 1;
}

void ReplaySource::PublishFirst(OffsetSpace& space) {
  PublishOwnWords(space);
  // A second call rewrites only the own words and leaves the cycles already published in place.
  if (m_published == 0 && !m_cycles.empty()) {
    Publish(0, space);
  }
}

std::size_t ReplaySource::PublishDue(double seconds, OffsetSpace& space) {
  std::size_t count = 0;
  // Stops at the first cycle not yet due. With due times 0, 0.5 and 1.2, cursor 1 and seconds 1.0,
  // exactly one cycle goes out. Called before PublishFirst, it publishes cycle 0 here as well.
  while (m_published < m_cycles.size() && m_due[m_published] <= seconds) {
    Publish(m_published, space);
    ++count;
  }
  return count;
}

std::optional<double> ReplaySource::NextDue() const {
  if (m_published >= m_cycles.size()) {
    return std::nullopt;
  }
  return m_due[m_published];
}

}  // namespace quilvane::sim
