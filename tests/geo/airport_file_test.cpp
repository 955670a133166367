/*
 * Tests the binary airport file by writing tables with WriteAirportFile, reading them back with
 * ReadAirportFile and comparing with bytes built by hand. The file is a run of 22-byte records: a
 * header named HELLO! whose latitude holds the airport count, then the airports, then 1000 padding
 * records that repeat airport 1. Each record is a six-byte identifier followed by latitude and
 * longitude as little-endian doubles. The tests pin bit-identical round trips, the exact layout,
 * replacement of an old file, refusal of an empty table, and that missing, short, truncated or
 * lying files load only the whole records they hold.
 */
#include "geo/airport_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "airport_test_support.h"

namespace quilvane {
namespace {

using airport_test::ReadBytes;
using airport_test::TempFolder;

// A table of `count` airports with awkward doubles (full 17-digit values, negative zero,
// subnormal) and identifiers of every length up to 7.
AirportTable MakeTable(int count, std::uint32_t seed = 7) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> lat(-90, 90);
  std::uniform_real_distribution<double> lon(-180, 180);
  AirportTable table;
  for (int i = 1; i <= count; ++i) {
    std::string ident = "A" + std::to_string(i);
    // Lengths cycle from 1 to 7 with i % 7: i = 10 gives "A10" padded to "A10Z", and the
    // seven-character names are longer than the file's six.
    ident.resize(static_cast<std::size_t>(1 + i % 7), 'Z');
    double la = lat(random);
    double lo = lon(random);
    // Every 97th airport gets negative zero and the smallest subnormal, values that only a
    // bit-exact copy keeps.
    if (i % 97 == 0) {
      la = -0.0;
      lo = std::numeric_limits<double>::denorm_min();
    }
    table.Add(ident, la, lo);
  }
  return table;
}

void ExpectBitIdentical(const AirportTable& a, const AirportTable& b) {
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 1; i <= a.Count(); ++i) {
    ASSERT_EQ(a.At(i).Ident, b.At(i).Ident) << i;
    // Compared as bit patterns, since -0.0 == 0.0 would let a lost sign pass.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(a.At(i).Lat), std::bit_cast<std::uint64_t>(b.At(i).Lat)) << i;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(a.At(i).Lon), std::bit_cast<std::uint64_t>(b.At(i).Lon)) << i;
  }
}

// Builds one record as the file holds it: the identifier cut or space-padded to six bytes, then
// the two doubles' raw bytes.
std::string Record(std::string_view ident, double lat, double lon) {
  std::string bytes(ident);
  bytes.resize(6, ' ');
  static_assert(std::endian::native == std::endian::little, "the tests build records with the host's byte order");
  bytes.append(reinterpret_cast<const char*>(&lat), 8);
  bytes.append(reinterpret_cast<const char*>(&lon), 8);
  return bytes;
}

class AirportFileTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return m_folder.Path() / "airports.dat"; }
  TempFolder m_folder;
};

TEST_F(AirportFileTest, SavedAndLoadedTablesAreIdentical) {
  // Counts either side of 1000, the padding's record count, and one large table.
  for (const int count : {1, 2, 999, 1000, 1001, 40000}) {
    const AirportTable table = MakeTable(count);
    ASSERT_TRUE(WriteAirportFile(File(), table)) << count;
    // For 40000 airports: (1 + 40000 + 1000) * 22 = 902022 bytes.
    EXPECT_EQ(std::filesystem::file_size(File()), static_cast<std::uintmax_t>(1 + count + 1000) * 22) << count;
    EXPECT_EQ(AirportFileSize(count), static_cast<std::uintmax_t>(1 + count + 1000) * 22);
    const AirportTable loaded = ReadAirportFile(File());
    ExpectBitIdentical(table, loaded);
    EXPECT_EQ(loaded.HighestIndex(), count);  // the loader allocates indices 0 to count
  }
}

TEST_F(AirportFileTest, LayoutIsTheAgreedOne) {
  AirportTable table;
  table.Add("KJFK", 40.639751, -73.778925);
  table.Add(
      "\xC3\x84"
      "BC",
      -33.95, 151.18);  // "ÄBC": one byte 0xC4 in the file
  table.Add("AF-0005", 33.284605, 69.80734);
  ASSERT_TRUE(WriteAirportFile(File(), table));
  const std::string bytes = ReadBytes(File());
  ASSERT_EQ(bytes.size(), (1u + 3 + 1000) * 22);
  // The header carries the count, 3, as its latitude and 0 as its longitude.
  EXPECT_EQ(bytes.substr(0, 22), Record("HELLO!", 3.0, 0.0));
  EXPECT_EQ(bytes.substr(22, 22), Record("KJFK", 40.639751, -73.778925));
  EXPECT_EQ(bytes.substr(44, 22), Record("\xC4"
                                         "BC",
                                         -33.95, 151.18));
  // AF-0005 has seven characters; the file keeps AF-000.
  EXPECT_EQ(bytes.substr(66, 22), Record("AF-000", 33.284605, 69.80734));
  for (std::size_t i = 4; i < 1004; ++i) {
    ASSERT_EQ(bytes.substr(i * 22, 22), Record("KJFK", 40.639751, -73.778925)) << i;  // padding: airport 1
  }
  const AirportTable loaded = ReadAirportFile(File());
  ASSERT_EQ(loaded.Count(), 3);
  // The file's single byte 0xC4 reads back as the two-byte UTF-8 Ä, followed by the space padding.
  EXPECT_EQ(loaded.At(2).Ident,
            "\xC3\x84"
            "BC   ");
}

TEST_F(AirportFileTest, AnEmptyTableIsNotWritten) {
  std::filesystem::create_directories(m_folder.Path());
  const AirportTable good = MakeTable(5);
  ASSERT_TRUE(WriteAirportFile(File(), good));
  // Writing an empty table fails and leaves the old file as it was.
  EXPECT_FALSE(WriteAirportFile(File(), AirportTable()));
  ExpectBitIdentical(good, ReadAirportFile(File()));
}

TEST_F(AirportFileTest, SaveCreatesTheFolderAndReplacesTheOldFile) {
  const std::filesystem::path file = m_folder.Path() / "DATA" / "airports.dat";
  // A large file, then a small one over it: the size must be exactly the small one, with no old
  // bytes left at the end.
  ASSERT_TRUE(WriteAirportFile(file, MakeTable(3000)));
  ASSERT_TRUE(WriteAirportFile(file, MakeTable(10, 9)));
  EXPECT_EQ(std::filesystem::file_size(file), AirportFileSize(10));
  ExpectBitIdentical(MakeTable(10, 9), ReadAirportFile(file));
  // No .new file remains beside the result.
  EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "DATA" / "airports.dat.new"));
}

TEST_F(AirportFileTest, MissingEmptyAndHeaderOnlyFilesLoadNothing) {
  EXPECT_EQ(ReadAirportFile(File()).Count(), 0);
  m_folder.Write("airports.dat", "");
  EXPECT_EQ(ReadAirportFile(File()).Count(), 0);
  // 21 bytes, one short of a whole header record.
  m_folder.Write("airports.dat", Record("HELLO!", 5.0, 0.0).substr(0, 21));
  EXPECT_EQ(ReadAirportFile(File()).Count(), 0);
  // A whole header claiming 5 airports, with no records after it.
  m_folder.Write("airports.dat", Record("HELLO!", 5.0, 0.0));
  EXPECT_EQ(ReadAirportFile(File()).Count(), 0);
  EXPECT_EQ(ReadAirportFile(m_folder.Path()).Count(), 0);  // a folder of that name
#ifndef _WIN32
  // Never opened: the pipe held the start-up for good, the device fed it without end.
  std::filesystem::remove(File());
  ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);
  EXPECT_EQ(ReadAirportFile(File()).Count(), 0);
  std::filesystem::remove(File());
  std::filesystem::create_symlink("/dev/zero", File());
  EXPECT_EQ(ReadAirportFile(File()).Count(), 0);
#endif
}

TEST_F(AirportFileTest, TruncatedFilesLoadWhatTheyHold) {
  const AirportTable table = MakeTable(2500);
  ASSERT_TRUE(WriteAirportFile(File(), table));
  const std::string full = ReadBytes(File());

  // Cut inside the padding: every airport is still there.
  m_folder.Write("airports.dat", full.substr(0, (1 + 2500 + 10) * 22 + 5));
  ExpectBitIdentical(table, ReadAirportFile(File()));

  // Cut right after the airports (no padding at all).
  m_folder.Write("airports.dat", full.substr(0, std::size_t{1 + 2500} * 22));
  ExpectBitIdentical(table, ReadAirportFile(File()));

  // Cut inside the airports, mid-record and on a block boundary: the whole records before the cut.
  for (const int kept : {1, 999, 1000, 1001, 2001, 2499}) {
    // The header, the kept airports and 13 bytes of the next record, which must be dropped.
    m_folder.Write("airports.dat", full.substr(0, (1 + static_cast<std::size_t>(kept)) * 22 + 13));
    const AirportTable loaded = ReadAirportFile(File());
    ASSERT_EQ(loaded.Count(), kept) << kept;
    for (int i = 1; i <= kept; ++i) {
      ASSERT_EQ(loaded.At(i), table.At(i)) << kept << " " << i;
    }
  }
}

TEST_F(AirportFileTest, LyingHeadersReadOnlyWhatIsThere) {
  const AirportTable table = MakeTable(300);
  ASSERT_TRUE(WriteAirportFile(File(), table));
  const std::string body = ReadBytes(File()).substr(22);
  // Puts a header with the given count in front of the same 300 airports and their padding.
  const auto withHeader = [&](double count) { return Record("HELLO!", count, 0.0) + body; };

  // Counts larger than the file: the airports, and the padding recognised as padding.
  for (const double count : {301.0, 5000.0, 32767.0, 1e9, 1e300, std::numeric_limits<double>::max()}) {
    m_folder.Write("airports.dat", withHeader(count));
    const AirportTable loaded = ReadAirportFile(File());
    ExpectBitIdentical(table, loaded);
    EXPECT_LE(loaded.HighestIndex(), 300 + 1000) << "allocated past the file for " << count;
  }
  // Larger than the file and no padding either.
  m_folder.Write("airports.dat", Record("HELLO!", 1e12, 0.0) + body.substr(0, std::size_t{300} * 22));
  ExpectBitIdentical(table, ReadAirportFile(File()));

  // A smaller count is believed.
  m_folder.Write("airports.dat", withHeader(120.0));
  const AirportTable some = ReadAirportFile(File());
  ASSERT_EQ(some.Count(), 120);
  EXPECT_EQ(some.At(120), table.At(120));
  m_folder.Write("airports.dat", withHeader(119.6));  // rounded
  EXPECT_EQ(ReadAirportFile(File()).Count(), 120);

  // Nothing for counts that are no count.
  for (const double count : {0.0, -0.0, 0.4, -1.0, -1e300, std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
    m_folder.Write("airports.dat", withHeader(count));
    EXPECT_EQ(ReadAirportFile(File()).Count(), 0) << count;
  }
}

TEST_F(AirportFileTest, ALoadedTableGrowsByTheRule) {
  ASSERT_TRUE(WriteAirportFile(File(), MakeTable(50)));
  AirportTable loaded = ReadAirportFile(File());
  // A loaded table has no spare indices: its highest index equals its count of 50.
  EXPECT_EQ(loaded.HighestIndex(), 50);
  loaded.Add("NEW", 1, 2);
  EXPECT_EQ(loaded.Count(), 51);
  // The first add after a load widens the index range to 151, 100 past the new count of 51.
  EXPECT_EQ(loaded.HighestIndex(), 151);
  EXPECT_EQ(loaded.At(1), MakeTable(50).At(1));
}

}  // namespace
}  // namespace quilvane
