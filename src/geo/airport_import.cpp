#include "geo/airport_import.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "geo/airport_file.h"
#include "geo/coordinates.h"
#include "util/code_page.h"
#include "util/paths.h"

namespace quilvane {
namespace {

// Bytes read from the list per file access.
constexpr std::size_t kReadChunk = std::size_t{64} * 1024;

// Lines are cut to this length so that a file with no line ends cannot fill the memory; the
// three fields an import reads come first, so cutting never changes an airport line's meaning.
constexpr std::size_t kMaxLineLength = 4096;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Trims blanks (spaces) only; tabs stay and become fields.
std::string_view TrimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsComment(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

// The blanks a run of `n` blanks leaves after the passes replacing runs of 6, 5, 4, 3
// and 2 blanks by one, each pass over the whole line: up to 208 blanks end as one.
std::size_t ShrunkBlankRun(std::size_t n) {
  for (std::size_t k = 6; k >= 2; --k) {
    n = n / k + n % k;
  }
  return n;
}

// Splits a trimmed format-1 line into its first `fields.size()` fields: blank runs shrink as
// above, then every blank and every tab separates two fields (so a tab next to a blank leaves an
// empty field). Returns the number of fields found, up to fields.size().
std::size_t SplitFormat1(std::string_view line, std::array<std::string_view, 3>& fields) {
  std::size_t found = 0;
  std::size_t fieldStart = 0;
  std::size_t pos = 0;
  while (pos < line.size() && found < fields.size()) {
    const char c = line[pos];
    if (c != ' ' && c != '\t') {
      ++pos;
      continue;
    }
    fields[found++] = line.substr(fieldStart, pos - fieldStart);
    std::size_t separators = 1;
    if (c == ' ') {
      std::size_t run = 1;
      while (pos + run < line.size() && line[pos + run] == ' ') {
        ++run;
      }
      separators = ShrunkBlankRun(run);
      pos += run;
    } else {
      ++pos;
    }
    // Each further separator closes an empty field.
    for (std::size_t i = 1; i < separators && found < fields.size(); ++i) {
      fields[found++] = {};
    }
    fieldStart = pos;
  }
  if (found < fields.size()) {
    fields[found++] = line.substr(fieldStart);
  }
  return found;
}

// A whole field read as a decimal number with a point ("+" and exponent allowed); false when
// the field is empty, holds anything else, or is not finite.
bool ReadDecimal(std::string_view field, double& value) {
  if (!field.empty() && field.front() == '+') {
    field.remove_prefix(1);
    if (!field.empty() && field.front() == '-') {
      return false;
    }
  }
  if (field.empty()) {
    return false;
  }
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  return ec == std::errc() && end == field.data() + field.size() && std::isfinite(value);
}

bool OnTheGlobe(double lat, double lon) {
  return std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A format-2 coordinate text: it must start directly with one of its hemisphere letters and
// have a digit right behind it; ParseCoordinate itself never fails, so garbage is caught here.
bool ReadCoordinateText(std::string_view field, std::string_view letters, double& value) {
  if (field.size() < 2 || (UpperAscii(field[0]) != letters[0] && UpperAscii(field[0]) != letters[1]) ||
      field[1] < '0' || field[1] > '9') {
    return false;
  }
  value = ParseCoordinate(field, letters);
  return std::isfinite(value);
}

AirportLineKind ParseFormat1(std::string_view line, AirportListEntry& entry) {
  std::array<std::string_view, 3> fields;
  if (SplitFormat1(TrimSpaces(line), fields) < 3 || fields[0].empty()) {
    return AirportLineKind::Malformed;
  }
  double lat = 0;
  double lon = 0;
  if (!ReadDecimal(fields[1], lat) || !ReadDecimal(fields[2], lon) || !OnTheGlobe(lat, lon)) {
    return AirportLineKind::Malformed;
  }
  entry.ident.assign(fields[0]);
  entry.lat = lat;
  entry.lon = lon;
  return AirportLineKind::Airport;
}

AirportLineKind ParseFormat2(std::string_view line, AirportListEntry& entry) {
  line = TrimSpaces(line);
  const std::size_t comma1 = line.find(',');
  if (comma1 == std::string_view::npos) {
    return AirportLineKind::Malformed;
  }
  const std::size_t comma2 = line.find(',', comma1 + 1);
  if (comma2 == std::string_view::npos) {
    return AirportLineKind::Malformed;
  }
  const std::size_t comma3 = line.find(',', comma2 + 1);
  const std::string_view ident = line.substr(0, comma1);
  const std::string_view latText = line.substr(comma1 + 1, comma2 - comma1 - 1);
  const std::string_view lonText =
      line.substr(comma2 + 1, comma3 == std::string_view::npos ? std::string_view::npos : comma3 - comma2 - 1);
  double lat = 0;
  double lon = 0;
  if (TrimSpaces(ident).empty() || !ReadCoordinateText(latText, "NS", lat) || !ReadCoordinateText(lonText, "EW", lon) ||
      !OnTheGlobe(lat, lon)) {
    return AirportLineKind::Malformed;
  }
  entry.ident.assign(ident);  // the identifier goes in unchanged
  entry.lat = lat;
  entry.lon = lon;
  return AirportLineKind::Airport;
}

// Hands out the lines of a file read in chunks. A line ends at LF, CR or CR LF (an empty line
// between CR and LF is harmless: empty lines are comments).
class LineReader {
 public:
  explicit LineReader(std::FILE* file) : m_file(file) {}

  // The next line, cut to kMaxLineLength; false at the end of the file or when reading fails.
  bool Next(std::string_view& line) {
    while (true) {
      for (std::size_t i = m_pos; i < m_buffer.size(); ++i) {
        const char c = m_buffer[i];
        if (c == '\n' || c == '\r') {
          line = std::string_view(m_buffer).substr(m_pos, i - m_pos);
          m_pos = i + 1;
          return Finish(line);
        }
      }
      if (m_ended) {
        if (m_pos >= m_buffer.size()) {
          return false;
        }
        line = std::string_view(m_buffer).substr(m_pos);
        m_pos = m_buffer.size();
        return Finish(line);
      }
      if (m_buffer.size() - m_pos > kMaxLineLength) {
        // Keep only the line's start; the rest is read and dropped.
        m_buffer.resize(m_pos + kMaxLineLength);
        m_cutting = true;
      }
      Refill();
    }
  }

  // True when reading stopped because of an error rather than the end of the file.
  bool Failed() const { return m_failed; }

 private:
  bool Finish(std::string_view& line) {
    m_cutting = false;
    if (m_first) {
      m_first = false;
      if (line.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        line.remove_prefix(kUtf8Bom.size());
      }
    }
    return true;
  }

  void Refill() {
    m_buffer.erase(0, m_pos);
    m_pos = 0;
    const std::size_t kept = m_buffer.size();
    m_buffer.resize(kept + kReadChunk);
    const std::size_t got = std::fread(m_buffer.data() + kept, 1, kReadChunk, m_file);
    m_buffer.resize(kept + got);
    if (got < kReadChunk) {
      m_ended = true;
      m_failed = std::ferror(m_file) != 0;
    }
    if (m_cutting && m_buffer.size() > kMaxLineLength) {
      // Still inside an overlong line: drop what follows its kept start up to a line end.
      const std::string_view rest = std::string_view(m_buffer).substr(kMaxLineLength);
      const std::size_t end = rest.find_first_of("\r\n");
      m_buffer.erase(kMaxLineLength, end == std::string_view::npos ? std::string::npos : end);
    }
  }

  std::FILE* m_file;
  std::string m_buffer;
  std::size_t m_pos = 0;
  bool m_ended = false;
  bool m_failed = false;
  bool m_cutting = false;
  bool m_first = true;
};

}  // namespace

AirportLineKind ParseAirportListLine(std::string_view line, AirportListFormat format, AirportListEntry& entry) {
  if (IsComment(line)) {
    return AirportLineKind::Comment;
  }
  return format == AirportListFormat::FsHost ? ParseFormat1(line, entry) : ParseFormat2(line, entry);
}

std::string_view AirportImportOperationName(AirportListFormat format) {
  return format == AirportListFormat::FsHost ? "FSHost_Load_Airport_Text" : "TTools_Load_Airport_Text";
}

std::string AirportImportErrorMessage(AirportListFormat format, const std::filesystem::path& path, int errorNumber,
                                      std::string_view description) {
  return std::string(AirportImportOperationName(format)) + ": Error opening " + Utf8FromPath(path) + ": " +
         std::to_string(errorNumber) + " - " + std::string(description);
}

AirportImportResult ImportAirportList(const std::filesystem::path& path, AirportListFormat format, AirportTable& table,
                                      const std::function<void()>& beforeLine) {
  AirportImportResult result;
  // A pipe or a device is refused unopened: it could hold the import up for good.
  OpenedFile opened = OpenRegularFile(path);
  CFilePtr file = std::move(opened.file);
  if (!file) {
    result.status = AirportImportStatus::OpenFailed;
    result.errorNumber = opened.error.value();
    result.errorDescription = opened.status == FileReadStatus::NotRegular
                                  ? FileReadProblem(opened.status, opened.error, 0)
                                  : opened.error.message();
    result.message = AirportImportErrorMessage(format, path, result.errorNumber, result.errorDescription);
    return result;
  }

  LineReader reader(file.get());
  AirportListEntry entry;
  std::string_view line;
  while (true) {
    if (beforeLine) {
      beforeLine();
    }
    if (!reader.Next(line)) {
      break;
    }
    // Lists come saved as UTF-8 or in the Windows code page (a degree sign is then
    // the single byte 0xB0); the parser reads UTF-8.
    std::string converted;
    if (!IsValidUtf8(line)) {
      converted = FromLegacyCodePage(line);
      line = converted;
    }
    switch (ParseAirportListLine(line, format, entry)) {
      case AirportLineKind::Comment: break;
      case AirportLineKind::Malformed: ++result.skippedLines; break;
      case AirportLineKind::Airport:
        if (!table.Add(entry.ident, entry.lat, entry.lon)) {
          result.status = AirportImportStatus::LimitReached;
        }
        break;
    }
    if (result.status == AirportImportStatus::LimitReached) {
      break;
    }
  }
  if (reader.Failed() && result.status == AirportImportStatus::Done) {
    result.status = AirportImportStatus::ReadFailed;
  }
  result.added = table.Count();
  return result;
}

}  // namespace quilvane
