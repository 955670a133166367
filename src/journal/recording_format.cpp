/*
 * Encodes and decodes recording files. A file holds the magic text, then a header frame whose kind
 * byte is the version, then one frame per record and, from version 2, a closing frame that counts
 * them. Out and In write and read little-endian integers, bit-copied floats and length-prefixed
 * text, and each writer and its reader must list the same fields in the same order.
 * RecordingEncoder keeps the running CRC and record count between calls, so Header comes first,
 * then Record calls, then Seal. DecodeRecording checks each frame against the one before, stops at
 * the first bad frame, and reports how far the bytes were sound.
 */
#include "journal/recording_format.h"

#include <bit>
#include <cstring>

#include "journal/crc32.h"

namespace quilvane {
namespace {

constexpr std::string_view kMagic = "QVREC";

// Check bits of a cycle record.
constexpr std::uint8_t kBitSimConfig = 1;
// Each check has its own bit, so the six booleans pack into one byte, and the reader masks each
// bit back out.
constexpr std::uint8_t kBitRealism = 2;
constexpr std::uint8_t kBitWeather = 4;
constexpr std::uint8_t kBitAirportLooked = 8;
constexpr std::uint8_t kBitAirportFound = 16;
constexpr std::uint8_t kBitQuick = 32;

// Appends little-endian bytes to `bytes`. Each wider write is two narrower ones, low half first,
// so U32 of 0x11223344 comes out as 44 33 22 11.
class Out {
 public:
  void U8(std::uint8_t v) { bytes += static_cast<char>(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v & 0xFF));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v & 0xFFFF));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void U64(std::uint64_t v) {
    U32(static_cast<std::uint32_t>(v & 0xFFFFFFFFU));
    U32(static_cast<std::uint32_t>(v >> 32));
  }
  // Floats are stored as their raw bit patterns, so values read back exactly as written.
  void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
  void F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }
  void Text(std::string_view text) {
    // Text is cut to 255 bytes so its length fits the one-byte prefix. For example, a 300-byte
    // name is stored as its first 255 bytes.
    const std::size_t size = text.size() < 255 ? text.size() : 255;
    U8(static_cast<std::uint8_t>(size));
    bytes.append(text.substr(0, size));
  }
  std::string bytes;
};

// Reads little-endian values; any read past the end spoils the whole read.
class In {
 public:
  explicit In(std::string_view bytes) : m_bytes(bytes) {}
  // Past the end it returns 0 and clears m_ok for good. Callers can therefore read a whole payload
  // and check Ok() once at the end.
  std::uint8_t U8() {
    if (m_at >= m_bytes.size()) {
      m_ok = false;
      return 0;
    }
    return static_cast<std::uint8_t>(m_bytes[m_at++]);
  }
  std::uint16_t U16() {
    const std::uint16_t low = U8();
    // The low byte is read in its own statement so the two reads happen in order. Within one
    // expression, the order of the two U8 calls would be unspecified.
    return static_cast<std::uint16_t>(low | (U8() << 8));
  }
  std::uint32_t U32() {
    const std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
  }
  std::uint64_t U64() {
    const std::uint64_t low = U32();
    return low | (static_cast<std::uint64_t>(U32()) << 32);
  }
  float F32() { return std::bit_cast<float>(U32()); }
  double F64() { return std::bit_cast<double>(U64()); }
  std::string_view Bytes(std::size_t count) {
    // Comparing the count with what is left cannot underflow, because m_at never passes the size.
    // On failure it jumps to the end, so AtEnd holds and every later read fails too.
    if (count > m_bytes.size() - m_at) {
      m_ok = false;
      m_at = m_bytes.size();
      return {};
    }
    const std::string_view out = m_bytes.substr(m_at, count);
    m_at += count;
    return out;
  }
  // A length prefix that runs past the end yields an empty string and a spoiled reader.
  std::string Text() { return std::string(Bytes(U8())); }
  bool Ok() const { return m_ok; }
  bool AtEnd() const { return m_at == m_bytes.size(); }
  std::size_t Position() const { return m_at; }

 private:
  std::string_view m_bytes;
  std::size_t m_at = 0;
  bool m_ok = true;
};

// Field order here is the file layout. The months are written with no count, so writer and reader
// rely on monthAbbreviations having the same number of entries.
std::string HeaderPayload(const RecordingHeader& h) {
  Out out;
  out.Text(h.programVersion);
  out.Text(h.simVersionName);
  out.Text(h.fsuipcVersionText);
  out.F64(h.startUtc);
  out.Text(h.zoneName);
  out.U8(h.zoneDaylight ? 1 : 0);
  out.U8(static_cast<std::uint8_t>(h.locale.decimalSeparator));
  out.U8(static_cast<std::uint8_t>(h.locale.thousandsSeparator));
  out.Text(h.locale.dateSeparator);
  out.Text(h.locale.timeSeparator);
  for (const std::string& month : h.locale.monthAbbreviations) {
    out.Text(month);
  }
  return out.bytes;
}

bool ReadHeaderPayload(std::string_view payload, RecordingHeader& h) {
  In in(payload);
  h.programVersion = in.Text();
  h.simVersionName = in.Text();
  h.fsuipcVersionText = in.Text();
  h.startUtc = in.F64();
  h.zoneName = in.Text();
  h.zoneDaylight = in.U8() != 0;
  h.locale.decimalSeparator = static_cast<char>(in.U8());
  h.locale.thousandsSeparator = static_cast<char>(in.U8());
  h.locale.dateSeparator = in.Text();
  h.locale.timeSeparator = in.Text();
  for (std::string& month : h.locale.monthAbbreviations) {
    month = in.Text();
  }
  // Requiring AtEnd rejects a payload with bytes left over as well as one cut short.
  return in.Ok() && in.AtEnd();
}

std::string Payload(const RecordingRecord& r, std::uint8_t version) {
  Out out;
  switch (r.kind) {
    case RecordKind::Cycle: {
      out.F64(r.pcLocalTime);
      out.F32(r.pcTimer);
      out.F32(r.cycleTimeOfDay);
      // The signed bias is stored as its 16-bit two's-complement pattern and cast back on reading.
      // For example, -60 becomes 0xFFC4.
      out.U16(static_cast<std::uint16_t>(r.zoneBias));
      std::uint8_t bits = 0;
      bits |= r.simConfigOk ? kBitSimConfig : 0;
      bits |= r.realismOk ? kBitRealism : 0;
      bits |= r.weatherOk ? kBitWeather : 0;
      bits |= r.airportLooked ? kBitAirportLooked : 0;
      bits |= r.airportFound ? kBitAirportFound : 0;
      bits |= r.quick ? kBitQuick : 0;
      out.U8(bits);
      // Version-1 payloads have no error count. The reader skips it for them and leaves errorCount
      // at its default.
      if (version >= 2) {
        out.U16(static_cast<std::uint16_t>(r.errorCount));
      }
      // Airport fields are present only when the looked bit is set, so the reader decodes the bits
      // before deciding whether to read them.
      if (r.airportLooked) {
        out.Text(r.airportIdent);
        out.F64(r.airportDistance);
      }
      // Reads carry no count; the reader loops until the payload's bytes are used up.
      for (const RecordedRead& read : r.reads) {
        out.U16(read.offset);
        // 1..256 bytes: 256 is written as 0.
        out.U8(static_cast<std::uint8_t>(read.bytes.size() & 0xFF));
        // The size byte cannot tell 0 from 256, so only reads of 1 to 256 bytes come back as
        // written.
        out.bytes.append(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
      }
      break;
    }
    case RecordKind::Event:
      out.F64(r.pcLocalTime);
      out.F32(r.pcTimer);
      out.U8(r.event);
      break;
    case RecordKind::LegFacts:
      out.F64(r.vne);
      out.F64(r.vcruise);
      out.F64(r.crashTolerance);
      break;
    case RecordKind::Resumed: {
      out.F64(r.pcLocalTime);
      out.F32(r.pcTimer);
      // The resume line is capped at 4096 bytes, which its 16-bit length prefix holds.
      const std::size_t size = r.resumeLine.size() < 4096 ? r.resumeLine.size() : 4096;
      out.U16(static_cast<std::uint16_t>(size));
      out.bytes.append(r.resumeLine, 0, size);
      break;
    }
    // Seal builds its count payload itself, so nothing is written here.
    case RecordKind::Sealed: break;
  }
  return out.bytes;
}

bool ReadPayload(RecordKind kind, std::string_view payload, std::uint8_t version, RecordingRecord& r) {
  In in(payload);
  r.kind = kind;
  switch (kind) {
    case RecordKind::Cycle: {
      r.pcLocalTime = in.F64();
      r.pcTimer = in.F32();
      r.cycleTimeOfDay = in.F32();
      r.zoneBias = static_cast<std::int16_t>(in.U16());
      const std::uint8_t bits = in.U8();
      r.simConfigOk = (bits & kBitSimConfig) != 0;
      r.realismOk = (bits & kBitRealism) != 0;
      r.weatherOk = (bits & kBitWeather) != 0;
      r.airportLooked = (bits & kBitAirportLooked) != 0;
      r.airportFound = (bits & kBitAirportFound) != 0;
      r.quick = (bits & kBitQuick) != 0;
      if (version >= 2) {
        r.errorCount = static_cast<std::int16_t>(in.U16());
      }
      if (r.airportLooked) {
        r.airportIdent = in.Text();
        r.airportDistance = in.F64();
      }
      // The loop also stops once the reader is spoiled, so a cut-short read ends it and the final
      // check fails.
      while (in.Ok() && !in.AtEnd()) {
        RecordedRead read;
        read.offset = in.U16();
        const std::size_t size = in.U8();
        const std::string_view bytes = in.Bytes(size == 0 ? 256 : size);
        read.bytes.assign(bytes.begin(), bytes.end());
        r.reads.push_back(std::move(read));
      }
      break;
    }
    case RecordKind::Event:
      r.pcLocalTime = in.F64();
      r.pcTimer = in.F32();
      r.event = in.U8();
      break;
    case RecordKind::LegFacts:
      r.vne = in.F64();
      r.vcruise = in.F64();
      r.crashTolerance = in.F64();
      break;
    case RecordKind::Resumed:
      r.pcLocalTime = in.F64();
      r.pcTimer = in.F32();
      r.resumeLine = std::string(in.Bytes(in.U16()));
      break;
    // Kinds not listed, the seal among them, make the payload unreadable, and DecodeRecording
    // stops there.
    default: return false;
  }
  return in.Ok() && in.AtEnd();
}

// A frame: kind (or, for the header, version), length, payload and the CRC of the
// three, going on from `chain` (version 1: from 0 for every frame).
std::string Framed(std::uint8_t kind, const std::string& payload, std::uint32_t chain) {
  Out out;
  out.U8(kind);
  out.U16(static_cast<std::uint16_t>(payload.size()));
  out.bytes += payload;
  out.U32(Crc32(out.bytes, chain));
  return out.bytes;
}

// Reads one frame at the start of `rest`; its size, or 0 when it is cut short or its CRC
// (going on from `chain`) is wrong.
std::size_t ReadFrame(std::string_view rest, std::uint32_t chain, std::uint8_t& kind, std::string_view& payload,
                      std::uint32_t& crc) {
  In in(rest);
  kind = in.U8();
  const std::uint16_t size = in.U16();
  payload = in.Bytes(size);
  // The position just after the payload marks the end of the bytes the CRC covers, so it is taken
  // before the CRC is read.
  const std::size_t covered = in.Position();
  crc = in.U32();
  if (!in.Ok() || crc != Crc32(rest.substr(0, covered), chain)) {
    return 0;
  }
  // The size is 3 leading bytes, plus the payload, plus 4 CRC bytes. For example, a 10-byte
  // payload gives 17.
  return in.Position();
}

std::uint32_t LastCrc(const std::string& frame) {
  // The CRC is the last four bytes of a frame built by Framed, which is always at least seven
  // bytes long.
  In in(std::string_view(frame).substr(frame.size() - 4));
  return in.U32();
}

}  // namespace

// The header frame is seeded with 0 and the record count is reset, so each new recording starts a
// fresh chain.
std::string RecordingEncoder::Header(const RecordingHeader& header) {
  const std::string frame = Framed(kRecordingVersion, HeaderPayload(header), 0);
  m_chain = LastCrc(frame);
  m_records = 0;
  return std::string(kMagic) + frame;
}

std::string RecordingEncoder::Record(const RecordingRecord& record) {
  // Every record is written in the current version's layout and chained from the previous frame's
  // CRC.
  const std::string frame = Framed(static_cast<std::uint8_t>(record.kind), Payload(record, kRecordingVersion), m_chain);
  m_chain = LastCrc(frame);
  ++m_records;
  return frame;
}

// The seal's payload is the record count as four bytes. The decoder accepts the seal only if this
// count matches the records it read.
std::string RecordingEncoder::Seal() {
  Out count;
  count.U32(m_records);
  const std::string frame = Framed(static_cast<std::uint8_t>(RecordKind::Sealed), count.bytes, m_chain);
  m_chain = LastCrc(frame);
  return frame;
}

// With a decoded content's chain and record count, the next Record calls append frames that extend
// its chain, and Seal counts the old records too.
void RecordingEncoder::ContinueAfter(std::uint32_t chain, std::uint32_t records) {
  m_chain = chain;
  m_records = records;
}

std::optional<RecordingContent> DecodeRecording(std::string_view bytes) {
  // substr clamps, so input shorter than the magic compares unequal and is rejected.
  if (bytes.substr(0, kMagic.size()) != kMagic) {
    return std::nullopt;
  }
  RecordingContent content;
  std::size_t at = kMagic.size();
  std::uint8_t version = 0;
  std::string_view payload;
  std::uint32_t crc = 0;
  // The header frame is always checked from seed 0, and its kind byte carries the version.
  const std::size_t headerSize = ReadFrame(bytes.substr(at), 0, version, payload, crc);
  if (headerSize == 0 || (version != 1 && version != kRecordingVersion) ||
      !ReadHeaderPayload(payload, content.header)) {
    return std::nullopt;
  }
  content.version = version;
  // Version-1 frames are each checked from seed 0, so for them chain only keeps the last CRC.
  const bool chained = version >= 2;
  content.chain = crc;
  at += headerSize;
  content.goodLength = at;
  // Reading stops at the end of the bytes, at the seal, or at the first frame that fails. Any
  // bytes after a seal are ignored.
  while (at < bytes.size() && !content.sealed) {
    std::uint8_t kind = 0;
    const std::size_t size = ReadFrame(bytes.substr(at), chained ? content.chain : 0, kind, payload, crc);
    if (size == 0) {
      // Torn or damaged: nothing after it can be trusted. A frame that runs past the
      // end was cut short; one that is all there but does not fit its checksum, damaged.
      In in(bytes.substr(at));
      // Walks the frame's declared size to tell torn from damaged. For example, a 10-byte payload
      // needs 17 bytes: if fewer remain, In fails and torn is set; otherwise the CRC was wrong and
      // torn stays false.
      in.U8();
      in.Bytes(in.U16() + std::size_t{4});
      content.torn = !in.Ok();
      break;
    }
    // In version 1, a kind-5 frame goes to ReadPayload, which rejects it and ends decoding.
    if (chained && static_cast<RecordKind>(kind) == RecordKind::Sealed) {
      In in(payload);
      const std::uint32_t count = in.U32();
      // A seal whose count differs from the records read ends decoding unsealed, and goodLength
      // stays before it.
      if (!in.Ok() || !in.AtEnd() || count != content.records.size()) {
        break;
      }
      content.sealed = true;
    } else {
      RecordingRecord record;
      if (!ReadPayload(static_cast<RecordKind>(kind), payload, version, record)) {
        break;
      }
      content.records.push_back(std::move(record));
    }
    // goodLength and chain advance only past accepted frames. A writer can therefore cut the file
    // to goodLength and go on from chain.
    content.chain = crc;
    at += size;
    content.goodLength = at;
  }
  return content;
}

}  // namespace quilvane
