/*
 * Turns a LegJournalContent into the leg journal's text and back. Each group of values is listed
 * once in a Visit function that takes a visitor, so Writer (which appends a key=value line per
 * value) and Reader (which looks each key up in a map of parsed lines) walk the same keys in the
 * same order. EncodeLegJournal writes the heading, the version, the values, the report and
 * condition counts with their rows, and then a CRC-32 line over all of it. DecodeLegJournal checks
 * size, checksum, heading, unique keys and version before reading anything. It reads into a fresh
 * object and hands it over only after the counts, the leg states and LegJournalValueProblem agree.
 */
#include "journal/leg_journal_format.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <system_error>
#include <type_traits>

#include "journal/crc32.h"

namespace quilvane {
namespace {

// No real journal comes near this; a bigger file is not read at all.
constexpr std::size_t kMaxJournalBytes = 64 * 1024;

// The error counter's table never has more rows than this.
constexpr std::size_t kMaxConditions = 32;

// Legs waiting for their reports: one per failed report, and a full disk is noticed
// long before this many legs are flown.
constexpr std::size_t kMaxPendingReports = 16;

// Escapes only the backslash and the two line breaks, so each value stays on its own line. '='
// needs no escape, as DecodeLegJournal splits a line at its first '='. Example: C:\x becomes
// C:\\x.
std::string Escape(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += ch; break;
    }
  }
  return out;
}

// Inverse of Escape. A lone backslash at the end (abc\) or an unknown escape (\t) fails, which
// spoils the Reader's whole read. out is cleared first.
bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) {
      return false;
    }
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

// Writes the values as "key=value" lines.
class Writer {
 public:
  // to_chars with no format gives the shortest text that reads back to the same double, so a value
  // survives Encode then Decode exactly: 0.1 is written as 0.1.
  void operator()(const std::string& key, const double& value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Line(key, std::string(buffer, result.ptr));
  }
  void operator()(const std::string& key, const std::int16_t& value) { Line(key, std::to_string(value)); }
  void operator()(const std::string& key, const std::uint32_t& value) { Line(key, std::to_string(value)); }
  void operator()(const std::string& key, const bool& value) { Line(key, value ? "1" : "0"); }
  void operator()(const std::string& key, const std::string& value) { Line(key, Escape(value)); }
  std::string text;

 private:
  void Line(const std::string& key, const std::string& value) { text += key + "=" + value + "\n"; }
};

// Reads the values back from the parsed lines; the first missing or unreadable one
// spoils the whole read.
class Reader {
 public:
  // m_ok only goes from true to false, so one Ok() check after a run of calls covers all of them.
  // Keys in the map that no call asks for are ignored. The map must outlive the Reader.
  explicit Reader(const std::map<std::string, std::string, std::less<>>& values) : m_values(values) {}
  // A number (double, int16 or uint32): the whole text, nothing after it.
  template <typename Number>
    requires std::is_arithmetic_v<Number> && (!std::is_same_v<Number, bool>)
  void operator()(const std::string& key, Number& value) {
    const std::string* text = Find(key);
    if (text == nullptr) {
      return;
    }
    // The whole text must be consumed. 12x fails the ptr check, an empty text fails with an error
    // code, and 70000 for an int16 fails as out of range.
    const auto result = std::from_chars(text->data(), text->data() + text->size(), value);
    m_ok = m_ok && result.ec == std::errc() && result.ptr == text->data() + text->size();
  }
  void operator()(const std::string& key, bool& value) {
    const std::string* text = Find(key);
    if (text == nullptr) {
      return;
    }
    // Anything but 0 or 1 spoils the read, though value is still set (to false).
    m_ok = m_ok && (*text == "0" || *text == "1");
    value = *text == "1";
  }
  void operator()(const std::string& key, std::string& value) {
    const std::string* text = Find(key);
    if (text != nullptr) {
      m_ok = m_ok && Unescape(*text, value);
    }
  }
  bool Ok() const { return m_ok; }

 private:
  // A missing key spoils the read, so renaming or removing a key makes every journal written
  // before the change unreadable.
  const std::string* Find(const std::string& key) {
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
      m_ok = false;
      return nullptr;
    }
    return &it->second;
  }
  const std::map<std::string, std::string, std::less<>>& m_values;
  bool m_ok = true;
};

// The leg record's values, each key after `prefix`.
template <typename Visitor, typename Leg>
void VisitLeg(Visitor& v, const std::string& prefix, Leg& leg) {
  // One list serves both Writer and Reader, and the call order is the line order in the file.
  // prefix is empty for the leg under way and report.N. for a pending one.
  v(prefix + "BatonGotUtc", leg.BatonGotUtc);
  v(prefix + "BatonDroppedUtc", leg.BatonDroppedUtc);
  v(prefix + "TO_FsTime", leg.TO_FsTime);
  v(prefix + "TO_SysTime", leg.TO_SysTime);
  v(prefix + "TO_Lat", leg.TO_Lat);
  v(prefix + "TO_Lon", leg.TO_Lon);
  v(prefix + "TO_Airport", leg.TO_Airport);
  v(prefix + "TO_AirportDist", leg.TO_AirportDist);
  v(prefix + "TO_Valid", leg.TO_Valid);
  v(prefix + "TO_GrossWeight", leg.TO_GrossWeight);
  v(prefix + "LD_FsTime", leg.LD_FsTime);
  v(prefix + "LD_SysTime", leg.LD_SysTime);
  v(prefix + "LD_Lat", leg.LD_Lat);
  v(prefix + "LD_Lon", leg.LD_Lon);
  v(prefix + "LD_Airport", leg.LD_Airport);
  v(prefix + "LD_AirportDist", leg.LD_AirportDist);
  v(prefix + "LD_Valid", leg.LD_Valid);
  v(prefix + "LD_Crashed", leg.LD_Crashed);
  v(prefix + "LD_GrossWeight", leg.LD_GrossWeight);
  v(prefix + "ER_Aircraft", leg.ER_Aircraft);
  v(prefix + "ER_AircraftType", leg.ER_AircraftType);
  v(prefix + "ER_Vne", leg.ER_Vne);
  v(prefix + "ER_Vcruise", leg.ER_Vcruise);
  v(prefix + "ER_SumIAS", leg.ER_SumIAS);
  v(prefix + "ER_Samples", leg.ER_Samples);
  v(prefix + "ER_SumWind", leg.ER_SumWind);
  v(prefix + "ER_CrashTolerance", leg.ER_CrashTolerance);
  v(prefix + "ER_MaxGS", leg.ER_MaxGS);
  v(prefix + "ER_MaxIAS", leg.ER_MaxIAS);
  v(prefix + "ER_MaxAlt", leg.ER_MaxAlt);
  v(prefix + "SU_Distance", leg.SU_Distance);
  v(prefix + "ER_ErrorCount", leg.ER_ErrorCount);
  v(prefix + "ER_OverspeedSecs", leg.ER_OverspeedSecs);
  v(prefix + "SU_Valid", leg.SU_Valid);
  v(prefix + "ER_Aborted", leg.ER_Aborted);
  v(prefix + "SU_ImagePath", leg.SU_ImagePath);
}

// Every value of the journal but the table's rows and what version 1 did not have,
// in the order they are written.
template <typename Visitor, typename Content>
void VisitValues(Visitor& v, Content& c) {
  // These keys are read from version 1 journals too, so a key added here that an old file lacks
  // makes that file unreadable.
  auto& s = c.state;
  v("writtenAt", c.writtenAt);
  v("aircraftTitle", c.aircraftTitle);
  v("aircraftCounter", c.aircraftCounter);
  v("legState", s.legState);
  v("prevLegState", s.prevLegState);
  v("nextLegState", s.nextLegState);
  v("maxGroundSpeed", s.maxGroundSpeed);
  v("maxIas", s.maxIas);
  v("maxAltitude", s.maxAltitude);
  v("toAircraftId", s.toAircraftId);
  v("keyLocked", s.keyLocked);
  VisitLeg(v, "", s.leg);
}

// The values version 2 added: the last sample, whether the leg flew, and a finished
// leg waiting for its reports (its keys only when there is one).
template <typename Visitor, typename Content>
void VisitVersion2Values(Visitor& v, Content& c) {
  // Read only from journals that are not version 1; in a version 1 journal these fields keep their
  // defaults.
  auto& mark = c.state.lastSample;
  v("generation", c.generation);
  v("airborne", c.state.airborne);
  v("last.pcLocalTime", mark.pcLocalTime);
  v("last.pcUtcTime", mark.pcUtcTime);
  v("last.simLocalTime", mark.simLocalTime);
  v("last.latitude", mark.latitude);
  v("last.longitude", mark.longitude);
  v("last.altitude", mark.altitude);
  v("last.totalWeight", mark.totalWeight);
  VisitTouchdown(v, "", c.state.leg);
}

// The touchdown of a leg (version 2 on).
template <typename Visitor, typename Leg>
void VisitTouchdown(Visitor& v, const std::string& prefix, Leg& leg) {
  v(prefix + "TD_Seen", leg.TD_Seen);
  v(prefix + "TD_FeetPerMinute", leg.TD_FeetPerMinute);
  v(prefix + "TD_PeakG", leg.TD_PeakG);
  v(prefix + "TD_Bounces", leg.TD_Bounces);
}

template <typename Visitor, typename Report>
void VisitReport(Visitor& v, std::size_t index, Report& report) {
  // Example: index 2 gives report.2.simVersionName and report.2.TO_Lat, so no pending leg's keys
  // collide with another's or with the unprefixed ones.
  const std::string prefix = "report." + std::to_string(index) + ".";
  v(prefix + "simVersionName", report.simVersionName);
  v(prefix + "fsuipcVersionText", report.fsuipcVersionText);
  VisitLeg(v, prefix, report.leg);
  VisitTouchdown(v, prefix, report.leg);
}

template <typename Visitor, typename Condition>
void VisitCondition(Visitor& v, std::size_t index, Condition& condition) {
  const std::string prefix = "condition." + std::to_string(index) + ".";
  v(prefix + "name", condition.Name);
  v(prefix + "active", condition.Active);
  v(prefix + "start", condition.StartTime);
  v(prefix + "end", condition.EndTime);
  v(prefix + "rate", condition.ReferenceRate);
}

std::string CrcLine(std::uint32_t crc) {
  char buffer[32];
  // Eight lower-case hex digits, zero-padded: a CRC of 0x1A2B gives crc32=00001a2b.
  // DecodeLegJournal rebuilds this line and compares it as text, so both sides must build it the
  // same way.
  std::snprintf(buffer, sizeof buffer, "crc32=%08x\n", static_cast<unsigned>(crc));
  return buffer;
}

bool IsLegState(std::int16_t state) {
  return state >= Waiting && state <= Dropped;
}

}  // namespace

std::string EncodeLegJournal(const LegJournalContent& content) {
  Writer writer;
  writer.text = std::string(kLegJournalMagic) + "\n";
  writer.text += "version=" + std::to_string(kLegJournalVersion) + "\n";
  VisitValues(writer, content);
  VisitVersion2Values(writer, content);
  // Each count comes before its rows, as the reader needs it to know which indexed keys to ask
  // for.
  writer("reports", static_cast<std::int16_t>(content.pendingReports.size()));
  for (std::size_t i = 0; i < content.pendingReports.size(); ++i) {
    VisitReport(writer, i, content.pendingReports[i]);
  }
  const std::int16_t count = static_cast<std::int16_t>(content.state.conditions.size());
  writer("conditions", count);
  for (std::size_t i = 0; i < content.state.conditions.size(); ++i) {
    VisitCondition(writer, i, content.state.conditions[i]);
  }
  return writer.text + CrcLine(Crc32(writer.text));
}

bool DecodeLegJournal(std::string_view bytes, LegJournalContent& content, std::string* problem) {
  const auto refuse = [problem](const std::string& why) {
    if (problem != nullptr) {
      *problem = why;
    }
    return false;
  };
  // A file that does not end in a newline was cut off mid-line. The size cap also bounds the map
  // built below.
  if (bytes.size() > kMaxJournalBytes || bytes.empty() || bytes.back() != '\n') {
    return refuse("empty, too long or cut short");
  }
  // The checksum line is the last one and covers every byte before it.
  const std::size_t lastLine = bytes.rfind('\n', bytes.size() - 2);
  if (lastLine == std::string_view::npos) {
    return refuse("no checksum line");
  }
  // Searching back from the second-to-last byte skips the final newline. Example: for
  // A\nB\ncrc32=0000abcd\n, body is A\nB\n and the rest must equal the rebuilt CRC line.
  const std::string_view body = bytes.substr(0, lastLine + 1);
  if (bytes.substr(lastLine + 1) != CrcLine(Crc32(body))) {
    return refuse("the checksum does not match");
  }
  const std::string heading = std::string(kLegJournalMagic) + "\n";
  if (body.substr(0, heading.size()) != heading) {
    return refuse("not a leg journal");
  }

  std::map<std::string, std::string, std::less<>> values;
  std::size_t at = heading.size();
  // body ends right after a newline, so find never fails here. A line without '=' (an empty one
  // too) or a repeated key refuses the file. The value keeps any further '=' characters.
  while (at < body.size()) {
    const std::size_t end = body.find('\n', at);
    const std::string_view line = body.substr(at, end - at);
    at = end + 1;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos ||
        !values.emplace(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))).second) {
      return refuse("a line without a value, or a key given twice");
    }
  }
  const auto version = values.find("version");
  // Only the exact text of the current version or 1 passes; 02 is refused.
  if (version == values.end() || (version->second != std::to_string(kLegJournalVersion) && version->second != "1")) {
    return refuse("a journal of another version");
  }

  // Read into a fresh object so that content stays untouched on every refusal.
  LegJournalContent read;
  Reader reader(values);
  VisitValues(reader, read);
  if (version->second != "1") {
    VisitVersion2Values(reader, read);
    std::int16_t reports = 0;
    reader("reports", reports);
    // Ok() is checked before the count is used, as a missing reports key leaves it at 0. The bound
    // also caps what resize allocates.
    if (!reader.Ok() || reports < 0 || static_cast<std::size_t>(reports) > kMaxPendingReports) {
      return refuse("a value is missing or unreadable, or too many legs wait for reports");
    }
    read.pendingReports.resize(static_cast<std::size_t>(reports));
    for (std::size_t i = 0; i < read.pendingReports.size(); ++i) {
      VisitReport(reader, i, read.pendingReports[i]);
    }
  }
  std::int16_t count = 0;
  reader("conditions", count);
  // A version 1 journal gets here with no report keys read, so its pendingReports stays empty.
  if (!reader.Ok() || count < 0 || static_cast<std::size_t>(count) > kMaxConditions) {
    return refuse("a value is missing or unreadable, or the error table is too long");
  }
  read.state.conditions.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < read.state.conditions.size(); ++i) {
    VisitCondition(reader, i, read.state.conditions[i]);
  }
  // The Ok() below is the first check after the report and condition rows are read, so it also
  // covers their keys.
  const MonitorResumeState& s = read.state;
  // Only a leg that was under way, or one that still wants its reports, is worth taking up.
  if (!reader.Ok() || !(LegUnderWay(s.legState) || !read.pendingReports.empty()) || !IsLegState(s.legState) ||
      !IsLegState(s.prevLegState) || !IsLegState(s.nextLegState)) {
    return refuse("a value is missing or unreadable, or no leg is under way or waiting for its reports");
  }
  if (const std::string why = LegJournalValueProblem(read); !why.empty()) {
    return refuse(why);
  }
  content = std::move(read);
  return true;
}

}  // namespace quilvane
