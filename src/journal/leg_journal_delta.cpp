/*
 * Encodes and decodes the fixed-size records that the journal appends behind its snapshot, each
 * holding one cycle's sums, maxima, last sample and airborne flag. A record holds four magic
 * bytes, then generation and sequence as little-endian 32-bit words, sixteen doubles in
 * VisitValues order and one airborne byte. The last four bytes hold a CRC-32 of everything before
 * them. DiffersOnlyByDelta decides when a record may stand in for a new snapshot, and
 * ApplyDeltaRecords replays records in order until one does not follow.
 */
#include "journal/leg_journal_delta.h"

#include <bit>
#include <cstring>
#include <tuple>

#include "journal/crc32.h"

namespace quilvane {
namespace {

constexpr char kMagic[4] = {'Q', 'V', 'J', 'D'};

class Writer {
 public:
  explicit Writer(std::array<char, kLegJournalDeltaSize>& out) : m_out(out) {}
  void U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      m_out[m_at++] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
  }
  void F64(double value) {
    // bit_cast keeps the exact bits, so a value read back compares equal; ApplyDeltaRecords relies
    // on that for batonGotUtc.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
      m_out[m_at++] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
  }
  void Byte(std::uint8_t value) { m_out[m_at++] = static_cast<char>(value); }
  std::size_t At() const { return m_at; }

 private:
  std::array<char, kLegJournalDeltaSize>& m_out;
  // Both Writer and Reader start past the magic, which EncodeDelta copies in and ApplyDeltaRecords
  // checks by itself.
  std::size_t m_at = sizeof kMagic;
};

// Reads with no bounds check; ApplyDeltaRecords hands it only whole records of
// kLegJournalDeltaSize bytes, of which 141 are read.
class Reader {
 public:
  explicit Reader(std::string_view in) : m_in(in) {}
  std::uint32_t U32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_in[m_at++])) << (8 * i);
    }
    return value;
  }
  double F64() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
      bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_in[m_at++])) << (8 * i);
    }
    return std::bit_cast<double>(bits);
  }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(m_in[m_at++]); }

 private:
  std::string_view m_in;
  std::size_t m_at = sizeof kMagic;
};

// The values in the order they stand in a record.
template <typename Visit>
void VisitValues(LegJournalDelta& d, Visit&& visit) {
  // Encoding and decoding both walk this one list, so they agree on the order. Layout: 4 + 8 + 16
  // × 8 + 1 = 141 bytes, leaving three zero bytes before the CRC at 144. Adding a value therefore
  // needs kLegJournalDeltaSize to grow.
  for (double* value :
       {&d.batonGotUtc, &d.writtenAt, &d.sumIas, &d.samples, &d.sumWind, &d.overspeedSecs, &d.maxGroundSpeed, &d.maxIas,
        &d.maxAltitude, &d.lastSample.pcLocalTime, &d.lastSample.pcUtcTime, &d.lastSample.simLocalTime,
        &d.lastSample.latitude, &d.lastSample.longitude, &d.lastSample.altitude, &d.lastSample.totalWeight}) {
    visit(*value);
  }
}

constexpr std::size_t kCrcAt = kLegJournalDeltaSize - 4;

}  // namespace

LegJournalDelta DeltaOf(const LegJournalContent& content, std::uint32_t sequence) {
  // Takes the generation from `content`, so the delta counts as following the snapshot that
  // `content` holds.
  return DeltaOf(content.state, content.writtenAt, content.generation, sequence);
}

LegJournalDelta DeltaOf(const MonitorResumeState& s, double writtenAt, std::uint32_t generation,
                        std::uint32_t sequence) {
  LegJournalDelta d;
  d.generation = generation;
  d.sequence = sequence;
  d.batonGotUtc = s.leg.BatonGotUtc;
  d.writtenAt = writtenAt;
  d.sumIas = s.leg.ER_SumIAS;
  d.samples = s.leg.ER_Samples;
  d.sumWind = s.leg.ER_SumWind;
  d.overspeedSecs = s.leg.ER_OverspeedSecs;
  d.maxGroundSpeed = s.maxGroundSpeed;
  d.maxIas = s.maxIas;
  d.maxAltitude = s.maxAltitude;
  d.lastSample = s.lastSample;
  d.airborne = s.airborne;
  return d;
}

void ApplyDelta(const LegJournalDelta& d, LegJournalContent& content) {
  content.writtenAt = d.writtenAt;
  ApplyDelta(d, content.state);
}

bool DiffersOnlyByDelta(const MonitorResumeState& a, const MonitorResumeState& b) {
  // Field by field, without a copy: this runs in every cycle.
  const LegRecord& x = a.leg;
  const LegRecord& y = b.leg;
  const auto rest = [](const LegRecord& r) {
    // Every LegRecord field except the four sums a delta carries. A field left out here is treated
    // as free to change between snapshots, although no record carries it.
    return std::tie(r.BatonGotUtc, r.BatonDroppedUtc, r.TO_FsTime, r.TO_SysTime, r.TO_Lat, r.TO_Lon, r.TO_Airport,
                    r.TO_AirportDist, r.TO_Valid, r.TO_GrossWeight, r.LD_FsTime, r.LD_SysTime, r.LD_Lat, r.LD_Lon,
                    r.LD_Airport, r.LD_AirportDist, r.LD_Valid, r.LD_Crashed, r.LD_GrossWeight, r.ER_Aircraft,
                    r.ER_AircraftType, r.ER_Vne, r.ER_Vcruise, r.ER_CrashTolerance, r.ER_MaxGS, r.ER_MaxIAS,
                    r.ER_MaxAlt, r.SU_Distance, r.ER_ErrorCount, r.SU_Valid, r.ER_Aborted, r.SU_ImagePath, r.TD_Seen,
                    r.TD_FeetPerMinute, r.TD_PeakG, r.TD_Bounces);
  };
  return a.legState == b.legState && a.prevLegState == b.prevLegState && a.nextLegState == b.nextLegState &&
         a.toAircraftId == b.toAircraftId && a.keyLocked == b.keyLocked && rest(x) == rest(y) &&
         a.conditions == b.conditions;
}

// Leaves writtenAt alone; the LegJournalContent overload sets that.
void ApplyDelta(const LegJournalDelta& d, MonitorResumeState& s) {
  s.leg.ER_SumIAS = d.sumIas;
  s.leg.ER_Samples = d.samples;
  s.leg.ER_SumWind = d.sumWind;
  s.leg.ER_OverspeedSecs = d.overspeedSecs;
  s.maxGroundSpeed = d.maxGroundSpeed;
  s.maxIas = d.maxIas;
  s.maxAltitude = d.maxAltitude;
  s.lastSample = d.lastSample;
  s.airborne = d.airborne;
}

std::array<char, kLegJournalDeltaSize> EncodeDelta(const LegJournalDelta& delta) {
  // Value-initialised, so the unused bytes between the airborne byte and the CRC are always zero
  // and the CRC is repeatable.
  std::array<char, kLegJournalDeltaSize> out{};
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  Writer w(out);
  w.U32(delta.generation);
  w.U32(delta.sequence);
  // VisitValues needs non-const references, so it walks a copy.
  LegJournalDelta copy = delta;
  VisitValues(copy, [&w](double& value) { w.F64(value); });
  w.Byte(delta.airborne ? 1 : 0);
  const std::uint32_t crc = Crc32(std::string_view(out.data(), kCrcAt));
  for (int i = 0; i < 4; ++i) {
    out[kCrcAt + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  }
  return out;
}

std::size_t ApplyDeltaRecords(std::string_view bytes, LegJournalContent& content) {
  std::size_t applied = 0;
  // A torn tail is skipped: 300 bytes give records at 0 and 148, and the 4 bytes left over are
  // ignored.
  for (std::size_t at = 0; at + kLegJournalDeltaSize <= bytes.size(); at += kLegJournalDeltaSize) {
    const std::string_view record = bytes.substr(at, kLegJournalDeltaSize);
    if (std::memcmp(record.data(), kMagic, sizeof kMagic) != 0) {
      break;
    }
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      crc |= static_cast<std::uint32_t>(static_cast<unsigned char>(record[kCrcAt + i])) << (8 * i);
    }
    if (crc != Crc32(record.substr(0, kCrcAt))) {
      break;
    }
    Reader r(record);
    LegJournalDelta d;
    d.generation = r.U32();
    d.sequence = r.U32();
    VisitValues(d, [&r](double& value) { value = r.F64(); });
    const std::uint8_t airborne = r.Byte();
    // The sequence must equal the count already applied, so replay starts at 0 and stops at a gap.
    // A matching generation and leg start keep records from an older snapshot or another leg from
    // being replayed. An airborne byte above 1 marks the record as damaged.
    if (d.generation != content.generation || d.sequence != applied || d.batonGotUtc != content.state.leg.BatonGotUtc ||
        airborne > 1) {
      break;
    }
    d.airborne = airborne == 1;
    // Also moves content.writtenAt to that cycle, so the journal's age reflects the last record
    // applied.
    ApplyDelta(d, content);
    ++applied;
  }
  return applied;
}

}  // namespace quilvane
