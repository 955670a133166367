/*
 * Tests the airport database's nearest-airport lookup, its binary file and its list imports,
 * through a fixture that builds a database over a temporary folder with a fixed random seed.
 * Lookups go through a helper that returns the 1-based index found, or 0. The tests pin a search
 * window of half a degree each way with no wrap at the date line, ties going to the lower index,
 * and a cache of the last hit that holds for five seconds and a tenth of a degree. Others cover
 * saving and loading, imports that replace the table, the hooks that run during an import, and the
 * one-time install of the shipped list.
 */
#include "geo/airport_database.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "airport_test_support.h"
#include "geo/airport_file.h"
#include "geo/geodesy.h"

namespace quilvane {
namespace {

using airport_test::SourcePath;
using airport_test::TempFolder;

class AirportDatabaseTest : public ::testing::Test {
 protected:
  // The fixed seed makes the random choices, such as which import lines let events through, repeat
  // from run to run.
  AirportDatabaseTest() : m_db(m_folder.Path()) { m_db.SeedRandom(1); }

  // The lookup at a position and time; the found index, or 0 (with distance -1) when none.
  int Find(double lat, double lon, double now = 0, double* distance = nullptr) {
    // Starts at 0 and -1 because FindNearestAirport leaves both untouched when nothing is found,
    // as the window test checks.
    int index = 0;
    double d = -1;
    m_db.FindNearestAirport(lat, lon, now, index, d);
    if (distance != nullptr) {
      *distance = d;
    }
    return index;
  }

  TempFolder m_folder;
  AirportDatabase m_db;
};

TEST_F(AirportDatabaseTest, TheWindowIsHalfADegreeEachWay) {
  // 0.49 degree north and 0.49 degree east is inside the window on both axes.
  m_db.AddAirport("NE049", 10.49, 20.49);
  EXPECT_EQ(Find(10, 20), 1);

  AirportDatabase db(m_folder.Path());
  // Four airports, each exactly 0.5 degree off on one axis: none is found, so the window excludes
  // its bound.
  db.AddAirport("N050", 10.5, 20.0);  // 0.5 north, right on the longitude
  db.AddAirport("E050", 10.0, 20.5);  // 0.5 east
  db.AddAirport("S050", 9.5, 20.0);
  db.AddAirport("W050", 10.0, 19.5);
  int index = -7;
  double distance = -7;
  EXPECT_FALSE(db.FindNearestAirport(10, 20, 0, index, distance));
  EXPECT_EQ(index, -7);  // untouched on failure
  EXPECT_EQ(distance, -7);
  // Inside on both axes; as the fifth airport added it is found at index 5.
  db.AddAirport("IN", 10.25, 20.49);
  ASSERT_TRUE(db.FindNearestAirport(10, 20, 0, index, distance));
  EXPECT_EQ(index, 5);
  // The distance reported equals GreatCircleDistance for the same two points exactly.
  EXPECT_EQ(distance, GreatCircleDistance(10, 20, 10.25, 20.49));
}

TEST_F(AirportDatabaseTest, NoWrapAtTheDateLine) {
  m_db.AddAirport("EAST", 0, -179.9);  // 12 nm away across the meridian
  // From 179.9 east, -179.9 is 359.8 degrees of longitude away and outside the window; from -179.5
  // it is only 0.4 degree away.
  EXPECT_EQ(Find(0, 179.9), 0);
  EXPECT_EQ(Find(0, -179.5), 1);
}

TEST_F(AirportDatabaseTest, OnATieTheLowerIndexWins) {
  m_db.AddAirport("FIRST", 47.0, 8.25);
  m_db.AddAirport("SECOND", 47.0, 7.75);  // the same distance on the other side
  m_db.AddAirport("THIRD", 47.0, 8.25);   // the same place as the first
  double distance = 0;
  // FIRST and SECOND lie 0.25 degree either side on the same latitude; FIRST wins at index 1, and
  // THIRD, in the very same place, does not displace it.
  EXPECT_EQ(Find(47.0, 8.0, 0, &distance), 1);
  EXPECT_EQ(distance, GreatCircleDistance(47.0, 8.0, 47.0, 7.75));
  EXPECT_EQ(m_db.IdentTrimmed(1), "FIRST");
}

TEST_F(AirportDatabaseTest, TheCacheHoldsFiveSecondsAndATenthOfADegree) {
  m_db.AddAirport("KJFK", 40.639751, -73.778925);
  m_db.AddAirport("KLGA", 40.777199, -73.872597);
  double first = 0;
  // At t = 100 the hit on KJFK is stored together with the search position and time.
  ASSERT_EQ(Find(40.64, -73.78, 100.0, &first), 1);

  // Moved next to KLGA but less than 0.1 degree, under 5 s later: the cached answer unchanged.
  double distance = 0;
  // 0.0999 degree north and 0.0899 degree west of the stored search, 4.9 s later: both under the
  // limits, so the cache answers although KLGA is nearer.
  EXPECT_EQ(Find(40.7399, -73.8699, 104.9, &distance), 1);
  EXPECT_EQ(distance, first);
  // 5 s after the hit: searched again.
  EXPECT_EQ(Find(40.7399, -73.8699, 105.0, &distance), 2);
  // 0.1 degree away from the last hit: searched again, however soon.
  EXPECT_EQ(Find(40.6399, -73.8699, 105.1, &distance), 1);
  // The search at 105.1 stored a new position at 40.6399, so moving back the same 0.1 degree north
  // searches again and finds KLGA.
  EXPECT_EQ(Find(40.7399, -73.8699, 105.2, &distance), 2);
}

TEST_F(AirportDatabaseTest, AnEastOrWestMoveOfMoreThanATenthOfADegreeIsSearchedAgain) {
  m_db.AddAirport("WEST", 47.0, 8.0);
  m_db.AddAirport("EAST", 47.0, 8.3);
  // 0.1 degree from WEST, 0.2 degree from EAST.
  ASSERT_EQ(Find(47.0, 8.1, 100.0), 1);
  // Along the same latitude, a second later: the cached answer would be the airport behind.
  EXPECT_EQ(Find(47.0, 8.21, 101.0), 2) << "0.11 degree east";
  // Measured against the search at 8.21, not the first one at 8.1.
  EXPECT_EQ(Find(47.0, 8.12, 102.0), 2) << "0.09 degree back: still cached";
  // The cached call at 8.12 did not move the stored position, which stays at 8.21.
  EXPECT_EQ(Find(47.0, 8.1, 103.0), 1) << "0.11 degree west of the last search";
}

TEST_F(AirportDatabaseTest, AfterMidnightTheNegativeDifferenceCountsAsRecent) {
  m_db.AddAirport("KJFK", 40.639751, -73.778925);
  m_db.AddAirport("KLGA", 40.777199, -73.872597);
  // The time is in seconds of the day; this hit is stored one second before the day ends.
  ASSERT_EQ(Find(40.64, -73.78, 86399.0), 1);
  EXPECT_EQ(Find(40.7399, -73.8699, 3.0), 1);      // now - stored = -86396: a cache hit
  EXPECT_EQ(Find(40.7399, -73.8699, 86404.5), 2);  // 5.5 s on the same clock: searched
}

TEST_F(AirportDatabaseTest, AMissForgetsTheCache) {
  m_db.AddAirport("KJFK", 40.639751, -73.778925);
  ASSERT_EQ(Find(40.64, -73.78, 10), 1);
  // Nothing within the window at 0,0: the miss clears the stored hit.
  EXPECT_EQ(Find(0, 0, 11), 0);
  m_db.AddAirport("CLOSER", 40.64, -73.78);
  EXPECT_EQ(Find(40.64, -73.78, 12), 2);  // no stale hit from before the miss
}

TEST_F(AirportDatabaseTest, RecordsAndIdentifiers) {
  // Seven characters; the record keeps only the first six.
  m_db.AddAirport("ABCDEFG", 1, 2);
  m_db.AddAirport("JFK", 3, 4);
  EXPECT_EQ(m_db.Count(), 2);
  EXPECT_EQ(m_db.Record(1).Ident, "ABCDEF");
  // A shorter identifier is padded with spaces to six characters; IdentTrimmed takes the padding
  // off again.
  EXPECT_EQ(m_db.Record(2), (AirportRecord{"JFK   ", 3, 4}));
  EXPECT_EQ(m_db.IdentTrimmed(2), "JFK");
  // An index outside 1 to Count gives an empty record, and an empty trimmed identifier, rather
  // than failing.
  EXPECT_EQ(m_db.Record(0), AirportRecord{});
  EXPECT_EQ(m_db.Record(3), AirportRecord{});
  EXPECT_EQ(m_db.IdentTrimmed(-1), "");
  // The file sits directly in the folder passed to the constructor.
  EXPECT_EQ(m_db.DatabaseFile(), m_folder.Path() / "airports.dat");
}

TEST_F(AirportDatabaseTest, SaveAndLoad) {
  EXPECT_FALSE(m_db.SaveAirportDatabase());  // nothing to save
  EXPECT_FALSE(std::filesystem::exists(m_db.DatabaseFile()));
  m_db.AddAirport("KJFK", 40.639751, -73.778925);
  m_db.AddAirport("EGLL", 51.4706, -0.461941);
  ASSERT_TRUE(m_db.SaveAirportDatabase());
  // Two airports plus header and padding: (1 + 2 + 1000) * 22 bytes.
  EXPECT_EQ(std::filesystem::file_size(m_db.DatabaseFile()), AirportFileSize(2));

  AirportDatabase other(m_folder.Path());
  EXPECT_TRUE(other.LoadAirportDatabase());
  EXPECT_EQ(other.Count(), 2);
  // The last record survives the round trip field for field.
  EXPECT_EQ(other.Record(2), m_db.Record(2));
}

TEST_F(AirportDatabaseTest, EnsureLoadedTriesAgainWhileTheTableIsEmpty) {
  AirportDatabase reader(m_folder.Path());
  EXPECT_FALSE(reader.EnsureLoaded());  // no file yet
  m_db.AddAirport("KJFK", 40.639751, -73.778925);
  ASSERT_TRUE(m_db.SaveAirportDatabase());
  // The failed load left the table empty, so this call tries the file again and now finds it.
  EXPECT_TRUE(reader.EnsureLoaded());
  EXPECT_EQ(reader.Count(), 1);
  // A loaded table is not loaded again.
  reader.AddAirport("MORE", 1, 1);
  EXPECT_TRUE(reader.EnsureLoaded());
  EXPECT_EQ(reader.Count(), 2);
}

TEST_F(AirportDatabaseTest, ImportReplacesTheTable) {
  m_db.AddAirport("OLD", 1, 1);
  // A format-1 list: a trailing field and an indented comment line do not stop the two airports
  // being added.
  const auto file = m_folder.Write("airports.txt", "KJFK 40.639751 -73.778925 13\n  # c\nEGLL 51.4706 -0.461941\n");
  const AirportImportResult result = m_db.FSHost_Load_Airport_Text(file);
  EXPECT_EQ(result.status, AirportImportStatus::Done);
  EXPECT_EQ(result.added, 2);
  ASSERT_EQ(m_db.Count(), 2);
  EXPECT_EQ(m_db.IdentTrimmed(1), "KJFK");

  // Format 2 gives degrees and decimal minutes after a hemisphere letter: 38.4' is 0.64 degree and
  // 46.7' is 0.778333 degree, negated for W.
  const auto file2 = m_folder.Write("Airports030528.txt", "KJFK,N40*38.4,W073*46.7\n");
  EXPECT_EQ(m_db.TTools_Load_Airport_Text(file2).added, 1);
  // The second import replaces the two airports rather than adding to them.
  ASSERT_EQ(m_db.Count(), 1);
  EXPECT_DOUBLE_EQ(m_db.Record(1).Lat, 40.64);
  EXPECT_NEAR(m_db.Record(1).Lon, -73.778333333333333, airport_test::kKeptCoordinate);
  // The file is only written by the settings window's finishing step.
  EXPECT_FALSE(std::filesystem::exists(m_db.DatabaseFile()));
}

TEST_F(AirportDatabaseTest, AnImportThatCannotOpenItsFileShowsTheMessageAndEmptiesTheTable) {
  std::vector<std::string> messages;
  // The hooks hold an event pump and a message sink; only the sink is set here.
  m_db.SetHooks({nullptr, [&messages](const std::string& text) { messages.push_back(text); }});
  m_db.AddAirport("KJFK", 40.639751, -73.778925);
  // A hit is cached first, to show below that it does not outlive the table.
  ASSERT_EQ(Find(40.64, -73.78), 1);
  const std::filesystem::path missing = m_folder.Path() / "missing.txt";
  const AirportImportResult result = m_db.TTools_Load_Airport_Text(missing);
  EXPECT_EQ(result.status, AirportImportStatus::OpenFailed);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], result.message);
  // The message begins with the function's name and the path, followed by more text after ": ".
  EXPECT_EQ(messages[0].rfind("TTools_Load_Airport_Text: Error opening " + missing.string() + ": ", 0), 0u);
  // A failed open still empties the table.
  EXPECT_EQ(m_db.Count(), 0);
  EXPECT_EQ(Find(40.64, -73.78), 0);  // the cached hit went with the old table
}

TEST_F(AirportDatabaseTest, DuringAnImportTheLookupSeesTheOldTableWhole) {
  m_db.AddAirport("OLD1", 40.639751, -73.778925);
  m_db.AddAirport("OLD2", 51.4706, -0.461941);
  ASSERT_TRUE(m_db.SaveAirportDatabase());
  int pumps = 0;
  AirportImportResult nested;
  // The pump runs while the import reads lines; inside it the old table must still be whole and
  // searchable.
  m_db.SetHooks({[&] {
                   ++pumps;
                   EXPECT_TRUE(m_db.IsImporting());
                   EXPECT_EQ(m_db.Count(), 2);
                   int index = 0;
                   double distance = 0;
                   // The time rises by 10 s with each pump, past the five-second cache, so every
                   // call is a fresh search over the old table.
                   EXPECT_TRUE(m_db.FindNearestAirport(51.47, -0.46, pumps * 10.0, index, distance));
                   EXPECT_EQ(index, 2);
                   EXPECT_EQ(m_db.IdentTrimmed(index), "OLD2");
                   // While an import runs, EnsureLoaded reports the old table as loaded.
                   EXPECT_TRUE(m_db.EnsureLoaded());
                   // An import started from inside an import is refused with Busy.
                   nested = m_db.FSHost_Load_Airport_Text(SourcePath("data/airports.txt"));
                 },
                 nullptr});
  const AirportImportResult result = m_db.FSHost_Load_Airport_Text(SourcePath("data/airports.txt"));
  EXPECT_EQ(result.status, AirportImportStatus::Done);
  EXPECT_EQ(nested.status, AirportImportStatus::Busy);
  EXPECT_FALSE(m_db.IsImporting());
  // The shipped list's 5210 airports replace the old two.
  EXPECT_EQ(m_db.Count(), 5210);
  // About one line in twenty lets events through, chosen at random.
  EXPECT_GT(pumps, 5211 * 3 / 100);
  // 5211 * 3 / 100 is 156 and 5211 * 7 / 100 is 364, around the 260 expected at one line in
  // twenty.
  EXPECT_LT(pumps, 5211 * 7 / 100);
}

TEST_F(AirportDatabaseTest, EnsureLoadedWaitsForARunningImport) {
  m_db.AddAirport("KJFK", 40.639751, -73.778925);
  ASSERT_TRUE(m_db.SaveAirportDatabase());
  AirportDatabase db(m_folder.Path());
  int loadedDuringImport = -1;
  // Only the first pump acts: it asks the still empty, importing database to load its saved file.
  db.SetHooks({[&] {
                 if (loadedDuringImport < 0) {
                   // A saved file with one airport exists, so a load here would have given a count
                   // of 1.
                   db.EnsureLoaded();
                   loadedDuringImport = db.Count();
                 }
               },
               nullptr});
  // A different seed, so the pumps fall on different lines.
  db.SeedRandom(3);
  db.FSHost_Load_Airport_Text(SourcePath("data/airports.txt"));
  EXPECT_EQ(loadedDuringImport, 0);  // the empty table was not loaded in the middle of the import
  EXPECT_EQ(db.Count(), 5210);
}

TEST_F(AirportDatabaseTest, InstallDefaultAirportsOnANewInstallOnly) {
  std::vector<std::string> messages;
  // Hooks are passed to the constructor; the DATA subfolder does not exist yet.
  AirportDatabase db(m_folder.Path() / "DATA", {nullptr, [&](const std::string& m) { messages.push_back(m); }});
  // A list that cannot be read installs nothing and writes no file.
  EXPECT_FALSE(db.InstallDefaultAirports(m_folder.Path() / "no list.txt"));
  EXPECT_TRUE(messages.empty());  // silent at start-up
  EXPECT_FALSE(std::filesystem::exists(db.DatabaseFile()));

  // Here the list is imported and saved at once, unlike a plain import, which leaves the file
  // unwritten.
  ASSERT_TRUE(db.InstallDefaultAirports(SourcePath("data/airports.txt")));
  EXPECT_EQ(db.Count(), 5210);
  EXPECT_EQ(std::filesystem::file_size(db.DatabaseFile()), AirportFileSize(5210));
  EXPECT_FALSE(db.InstallDefaultAirports(SourcePath("data/airports.txt")));  // once

  AirportDatabase later(m_folder.Path() / "DATA");
  // A fresh database over the same folder loads the saved file and finds LSZH near its reference
  // point.
  ASSERT_TRUE(later.EnsureLoaded());
  int index = 0;
  double distance = 0;
  ASSERT_TRUE(later.FindNearestAirport(47.4582, 8.5555, 0, index, distance));
  EXPECT_EQ(later.IdentTrimmed(index), "LSZH");
}

struct KnownAirport {
  const char* ident;
  double lat;
  double lon;
};

// Aircraft positions a little off each airport's reference point.
constexpr KnownAirport kKnownAirports[] = {
    {"KJFK", 40.6413, -73.7781},  {"EGLL", 51.4700, -0.4543},   {"LSZH", 47.4647, 8.5492},
    {"KSEA", 47.4502, -122.3088}, {"YSSY", -33.9399, 151.1753}, {"SCEL", -33.3930, -70.7858},
};

TEST_F(AirportDatabaseTest, TheShippedFormat1ListFindsKnownAirports) {
  const AirportImportResult result = m_db.FSHost_Load_Airport_Text(SourcePath("data/airports.txt"));
  EXPECT_EQ(result.status, AirportImportStatus::Done);
  EXPECT_EQ(result.skippedLines, 0);
  ASSERT_EQ(m_db.Count(), 5210);
  double now = 0;
  for (const KnownAirport& known : kKnownAirports) {
    // Each lookup comes 10 s after the last, beyond the five-second cache, so each is searched
    // anew.
    now += 10;
    int index = 0;
    double distance = 0;
    ASSERT_TRUE(m_db.FindNearestAirport(known.lat, known.lon, now, index, distance)) << known.ident;
    EXPECT_EQ(m_db.IdentTrimmed(index), known.ident);
    // The positions are only a little off the reference points, so the distance stays small.
    EXPECT_LT(distance, 2.0) << known.ident;
  }
}

TEST_F(AirportDatabaseTest, TheFormat2ListAgreesWithTheFormat1List) {
  ASSERT_EQ(m_db.FSHost_Load_Airport_Text(SourcePath("data/airports.txt")).added, 5210);
  AirportDatabase db2(m_folder.Path());
  // The same airports in format 2, in the same order, as the loop below compares them index by
  // index.
  const AirportImportResult result =
      db2.TTools_Load_Airport_Text(SourcePath("tests/geo/airport_fixtures/airports-format2.txt"));
  EXPECT_EQ(result.status, AirportImportStatus::Done);
  EXPECT_EQ(result.skippedLines, 0);
  ASSERT_EQ(db2.Count(), 5210);
  // Format 2 keeps a tenth of a minute: within 0.05' of format 1.
  for (int i = 1; i <= 5210; ++i) {
    ASSERT_EQ(db2.Record(i).Ident, m_db.Record(i).Ident) << i;
    // 0.05 / 60 degree is half a tenth of a minute, the rounding of format 2, plus a little for
    // floating point.
    ASSERT_NEAR(db2.Record(i).Lat, m_db.Record(i).Lat, 0.05 / 60 + 1e-9) << m_db.IdentTrimmed(i);
    ASSERT_NEAR(db2.Record(i).Lon, m_db.Record(i).Lon, 0.05 / 60 + 1e-9) << m_db.IdentTrimmed(i);
  }
  int index = 0;
  double distance = 0;
  ASSERT_TRUE(db2.FindNearestAirport(40.6413, -73.7781, 0, index, distance));
  EXPECT_EQ(db2.IdentTrimmed(index), "KJFK");
}

}  // namespace
}  // namespace quilvane
