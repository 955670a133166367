#include "geo/airport_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quilvane {
namespace {

constexpr std::size_t kLatOffset = kAirportIdentLength;
constexpr std::size_t kLonOffset = kLatOffset + sizeof(double);
static_assert(kLonOffset + sizeof(double) == kAirportFileRecordSize);

// The header record's identifier.
AirportIdentBytes HeaderIdent() {
  return {'H', 'E', 'L', 'L', 'O', '!'};
}

void PutDouble(char* out, double value) {
  auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) {
    out[i] = static_cast<char>(bits & 0xFF);  // little-endian whatever the host
    bits >>= 8;
  }
}

double GetDouble(const char* in) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) {
    bits = (bits << 8) | static_cast<unsigned char>(in[i]);
  }
  return std::bit_cast<double>(bits);
}

void PutRecord(char* out, const AirportIdentBytes& ident, double lat, double lon) {
  std::memcpy(out, ident.data(), ident.size());
  PutDouble(out + kLatOffset, lat);
  PutDouble(out + kLonOffset, lon);
}

void PutAirport(char* out, const AirportTable& table, int index) {
  PutRecord(out, table.IdentBytes(index), table.Lat(index), table.Lon(index));
}

// Appends the airport of one file record to the table; false when the table is full.
bool AppendRecord(AirportTable& table, const char* in) {
  AirportIdentBytes ident;
  std::memcpy(ident.data(), in, ident.size());
  std::replace(ident.begin(), ident.end(), '\0', ' ');
  return table.AppendFileRecord(ident, GetDouble(in + kLatOffset), GetDouble(in + kLonOffset));
}

// True when two airports of the table hold the same record (as the copies of airport 1 in the padding do).
bool SameAirport(const AirportTable& table, int a, int b) {
  const AirportUnits& first = table.Positions()[static_cast<std::size_t>(a - 1)];
  const AirportUnits& second = table.Positions()[static_cast<std::size_t>(b - 1)];
  return table.IdentBytes(a) == table.IdentBytes(b) && first.lat == second.lat && first.lon == second.lon;
}

// The airport count a header's double stands for; -1 for one that is negative or not a number.
double HeaderCount(double value) {
  if (!(value >= 0) || std::isinf(value)) {
    return -1;
  }
  return std::nearbyint(value);
}

}  // namespace

CFilePtr OpenCFile(const std::filesystem::path& path, const char* mode, std::error_code& error) {
  errno = 0;
#ifdef _WIN32
  const std::string narrow(mode);
  const std::wstring wideMode(narrow.begin(), narrow.end());
  CFilePtr file(_wfopen(path.c_str(), wideMode.c_str()));
#else
  CFilePtr file(std::fopen(path.c_str(), mode));
#endif
  if (file) {
    error.clear();
  } else {
    error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
  }
  return file;
}

std::uintmax_t AirportFileSize(int count) {
  return (1 + static_cast<std::uintmax_t>(std::max(count, 0)) + kAirportFilePadding) * kAirportFileRecordSize;
}

bool WriteAirportFile(const std::filesystem::path& file, const AirportTable& table) {
  const int count = table.Count();
  if (count <= 0) {
    return false;
  }
  std::error_code error;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), error);
  }
  std::filesystem::path temporary = file;
  temporary += ".new";
  {
    CFilePtr outFile = OpenCFile(temporary, "wb", error);
    if (!outFile) {
      return false;
    }
    // Written a block of records at a time, so that saving a million airports does not hold
    // the whole file in memory beside the table.
    std::vector<char> block(static_cast<std::size_t>(kAirportLoadBlockRecords) * kAirportFileRecordSize);
    bool written = true;
    const auto flush = [&](std::size_t records) {
      const std::size_t bytes = records * kAirportFileRecordSize;
      written = written && std::fwrite(block.data(), 1, bytes, outFile.get()) == bytes;
    };
    std::size_t used = 0;
    // The place of the next record in the block, which is written out whenever it is full.
    const auto next = [&]() {
      if (used == block.size() / kAirportFileRecordSize) {
        flush(used);
        used = 0;
      }
      return block.data() + used++ * kAirportFileRecordSize;
    };
    PutRecord(next(), HeaderIdent(), static_cast<double>(count), 0.0);
    for (int i = 1; i <= count; ++i) {
      PutAirport(next(), table, i);
    }
    for (int i = 0; i < kAirportFilePadding; ++i) {
      PutAirport(next(), table, 1);
    }
    flush(used);
    const bool closed = std::fclose(outFile.release()) == 0;
    if (!written || !closed) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, file, error);
  if (error) {
    // Some systems refuse to move over an existing file: remove it and try once more.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::rename(temporary, file, error);
  }
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return true;
}

AirportTable ReadAirportFile(const std::filesystem::path& file) {
  AirportTable table;
  // Only a regular file: a pipe or a device in its place would hold the program up.
  const OpenedFile opened = OpenRegularFile(file);
  const std::uintmax_t size = opened.size;
  if (!opened.file || size < kAirportFileRecordSize) {
    return table;
  }
  std::FILE* in = opened.file.get();
  char header[kAirportFileRecordSize];
  if (std::fread(header, 1, sizeof header, in) != sizeof header) {
    return table;
  }
  const double headerCount = HeaderCount(GetDouble(header + kLatOffset));
  if (headerCount < 1) {
    return table;
  }
  // Whole records behind the header: airports and padding alike.
  const std::uintmax_t present = size / kAirportFileRecordSize - 1;
  const std::uintmax_t presentCapped = std::min<std::uintmax_t>(present, kMaxAirports);
  const int count = static_cast<int>(std::min(headerCount, static_cast<double>(presentCapped)));
  // A file as SaveAirportDatabase writes it has exactly the size its header announces.
  const bool consistent = count == headerCount && size == AirportFileSize(count);
  if (count < 1) {
    return table;
  }

  table.Allocate(count);
  std::vector<char> block(static_cast<std::size_t>(kAirportLoadBlockRecords) * kAirportFileRecordSize);
  for (int blockStart = 1; blockStart <= count; blockStart += kAirportLoadBlockRecords) {
    // Only the records still wanted are read; the padding is never needed.
    const int wanted = std::min(kAirportLoadBlockRecords, count - blockStart + 1);
    const std::size_t bytes =
        std::fread(block.data(), 1, static_cast<std::size_t>(wanted) * kAirportFileRecordSize, in);
    const int got = static_cast<int>(bytes / kAirportFileRecordSize);
    for (int i = 0; i < got; ++i) {
      AppendRecord(table, block.data() + static_cast<std::size_t>(i) * kAirportFileRecordSize);
    }
    if (got < wanted) {
      break;  // the file ended or failed early: keep what was read
    }
  }

  if (!consistent && table.Count() > 1) {
    // Header and size disagree, so what was read may run into the padding (copies of airport 1
    // after the last airport): a tail of such copies is no airport list, drop it.
    int keep = table.Count();
    const int lowest = std::max(1, keep - kAirportFilePadding);
    while (keep > lowest && SameAirport(table, keep, 1)) {
      --keep;
    }
    table.Truncate(keep);
  }
  return table;
}

}  // namespace quilvane
