/*
 * Tests the airport list import: the line parser for two formats (FsHost, blank-separated decimal
 * degrees, and TTools, comma-separated fields with hemisphere letters), the error message text,
 * and the file importer. Parse1 and Parse2 fix the format so that each check is a single call on
 * one line. The importer tests write files into a TempFolder, run ImportAirportList, and check the
 * AirportImportResult counters and status together with the AirportTable contents, whose indices
 * start at 1. They cover byte-order marks, mixed line ends, overlong lines, files that cannot be
 * opened or read, and the airport limit.
 */
#include "geo/airport_import.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "airport_test_support.h"
#include "geo/coordinates.h"
#include "util/paths.h"

namespace quilvane {
namespace {

using airport_test::TempFolder;

AirportLineKind Parse1(std::string_view line, AirportListEntry& entry) {
  return ParseAirportListLine(line, AirportListFormat::FsHost, entry);
}

AirportLineKind Parse2(std::string_view line, AirportListEntry& entry) {
  return ParseAirportListLine(line, AirportListFormat::TTools, entry);
}

TEST(ParseAirportListLine, Format1ExampleLine) {
  AirportListEntry entry;
  // A fourth field after the longitude does not stop the line from parsing as an airport.
  ASSERT_EQ(Parse1("KJFK 40.639751 -73.778925 13", entry), AirportLineKind::Airport);
  EXPECT_EQ(entry.ident, "KJFK");
  EXPECT_EQ(entry.lat, 40.639751);
  EXPECT_EQ(entry.lon, -73.778925);
  // A '#' after leading blanks still marks a comment, as does a '#' right before an airport. Empty
  // lines and lines of only blanks or tabs also count as comments, not as malformed.
  EXPECT_EQ(Parse1("  # a comment", entry), AirportLineKind::Comment);
  EXPECT_EQ(Parse1("#KJFK 40.6 -73.7", entry), AirportLineKind::Comment);
  EXPECT_EQ(Parse1("", entry), AirportLineKind::Comment);
  EXPECT_EQ(Parse1("     ", entry), AirportLineKind::Comment);
  EXPECT_EQ(Parse1(" \t ", entry), AirportLineKind::Comment);
}

TEST(ParseAirportListLine, Format1Separators) {
  AirportListEntry entry;
  EXPECT_EQ(Parse1("   LSZH   47.458056    8.548056   ", entry), AirportLineKind::Airport);
  EXPECT_EQ(entry.ident, "LSZH");
  EXPECT_EQ(entry.lon, 8.548056);
  EXPECT_EQ(Parse1("LSZH\t47.458056\t8.548056", entry), AirportLineKind::Airport);
  EXPECT_EQ(Parse1("LSZH 47.458056 8.548056 \t409", entry), AirportLineKind::Airport);  // empty 4th field
  // A tab next to a blank or at the start leaves an empty field; the line is skipped.
  EXPECT_EQ(Parse1("LSZH \t47.458056 8.548056", entry), AirportLineKind::Malformed);
  EXPECT_EQ(Parse1("LSZH\t 47.458056 8.548056", entry), AirportLineKind::Malformed);
  EXPECT_EQ(Parse1("\tLSZH 47.458056 8.548056", entry), AirportLineKind::Malformed);
  EXPECT_EQ(Parse1("LSZH\t\t47.458056\t8.548056", entry), AirportLineKind::Malformed);
}

TEST(ParseAirportListLine, Format1BlankRunsShrinkUpTo208) {
  AirportListEntry entry;
  // Every run from 1 to 208 blanks between the identifier and the latitude must collapse into a
  // single separator.
  for (int run = 1; run <= 208; ++run) {
    EXPECT_EQ(Parse1("EGLL" + std::string(static_cast<std::size_t>(run), ' ') + "51.4706 -0.461941", entry),
              AirportLineKind::Airport)
        << run;
  }
  // 209 blanks leave two after the passes of 6, 5, 4, 3 and 2.
  EXPECT_EQ(Parse1("EGLL" + std::string(209, ' ') + "51.4706 -0.461941", entry), AirportLineKind::Malformed);
}

TEST(ParseAirportListLine, Format1MalformedLines) {
  AirportListEntry entry;
  const char* const lines[] = {
      "KJFK",          "KJFK 40.6",        "KJFK 40,6 -73.7", "KJFK 40.6 -73,7", "KJFK abc -73.7",  "KJFK 40.6 -73.7x",
      "KJFK nan 0",    "KJFK 0 inf",       "KJFK 91 0",       "KJFK 0 180.5",    "KJFK +-40.6 -73", "KJFK - -73",
      "KJFK 0x10 -73", "KJFK 40.6. -73.7",
  };
  for (const char* line : lines) {
    EXPECT_EQ(Parse1(line, entry), AirportLineKind::Malformed) << line;
  }
  // An explicit plus sign and an exponent are accepted, so +4.06e1 reads as exactly 40.6. The
  // range bounds are inclusive, since -90 and 180 parse.
  ASSERT_EQ(Parse1("KJFK +4.06e1 -73", entry), AirportLineKind::Airport);
  EXPECT_EQ(entry.lat, 40.6);
  ASSERT_EQ(Parse1("POLE -90 180", entry), AirportLineKind::Airport);
}

TEST(ParseAirportListLine, Format2ExampleLine) {
  AirportListEntry entry;
  // Degrees and minutes are split by '*', and the value is degrees plus minutes over 60: 40 +
  // 38.4/60 = 40.64. A W letter makes the longitude negative.
  ASSERT_EQ(Parse2("KJFK,N40*38.4,W073*46.7", entry), AirportLineKind::Airport);
  EXPECT_EQ(entry.ident, "KJFK");
  EXPECT_DOUBLE_EQ(entry.lat, 40.64);
  EXPECT_DOUBLE_EQ(entry.lon, -(73 + 46.7 / 60));
  // The parsed latitude must be bit-for-bit the value ParseCoordinate gives for the same field
  // with "NS" as its letters.
  EXPECT_EQ(entry.lat, ParseCoordinate("N40*38.4", "NS"));
  // Lower-case hemisphere letters and blanks around the whole line are accepted. Fields after the
  // longitude are ignored, and the identifier keeps its case.
  ASSERT_EQ(Parse2("  yssy,s33*56.8,e151*10.6,21,Sydney  ", entry), AirportLineKind::Airport);
  EXPECT_EQ(entry.ident, "yssy");
  EXPECT_DOUBLE_EQ(entry.lat, -(33 + 56.8 / 60));
  EXPECT_DOUBLE_EQ(entry.lon, 151 + 10.6 / 60);
  // Decimal degrees without a '*' also parse, and a blank inside the identifier is kept as it is.
  ASSERT_EQ(Parse2("KJ K,S33.95,E151.18", entry), AirportLineKind::Airport);
  EXPECT_EQ(entry.ident, "KJ K");  // the identifier goes in unchanged
  EXPECT_DOUBLE_EQ(entry.lat, -33.95);
  EXPECT_EQ(Parse2("# KJFK,N40*38.4,W073*46.7", entry), AirportLineKind::Comment);
  EXPECT_EQ(Parse2("   ", entry), AirportLineKind::Comment);
}

TEST(ParseAirportListLine, Format2MalformedLines) {
  AirportListEntry entry;
  const char* const lines[] = {
      "KJFK",
      "KJFK,N40*38.4",
      "KJFK, N40*38.4,W073*46.7",  // a blank after the comma
      "KJFK,N40*38.4, W073*46.7",
      ",N40*38.4,W073*46.7",  // no identifier
      "  ,N40*38.4,W073*46.7",
      "KJFK,40*38.4,W073*46.7",   // no hemisphere letter
      "KJFK,E40*38.4,W073*46.7",  // a longitude letter for the latitude
      "KJFK,N40*38.4,S073*46.7",
      "KJFK,N,W073*46.7",
      "KJFK,N95*00.0,W073*46.7",  // off the globe
      "KJFK,N40*38.4,W181*00.0",
      "KJFK,,",
      "KJFK N40*38.4 W073*46.7",
  };
  for (const char* line : lines) {
    EXPECT_EQ(Parse2(line, entry), AirportLineKind::Malformed) << line;
  }
}

TEST(AirportImportErrorMessage, NamesOperationPathNumberAndText) {
  // The message joins the operation name chosen by the format, the path, the error number and the
  // error text, in that order.
  EXPECT_EQ(AirportImportErrorMessage(AirportListFormat::FsHost, PathFromUtf8("/data/airports.txt"), 2,
                                      "No such file or directory"),
            "FSHost_Load_Airport_Text: Error opening /data/airports.txt: 2 - No such file or directory");
  EXPECT_EQ(AirportImportErrorMessage(AirportListFormat::TTools, PathFromUtf8("x.txt"), 13, "Permission denied"),
            "TTools_Load_Airport_Text: Error opening x.txt: 13 - Permission denied");
}

TEST(ImportAirportList, ReadsAFileAndSkipsWhatIsNoAirport) {
  TempFolder folder;
  // Ten lines, with CRLF, LF and a bare CR as line ends, after a UTF-8 byte-order mark; the last
  // line has no line end.
  const auto file = folder.Write("airports.txt",
                                 "\xEF\xBB\xBF# a list with a byte-order mark\r\n"
                                 "KJFK 40.639751 -73.778925 13\r\n"
                                 "\r\n"
                                 "  # comment\r\n"
                                 "BAD 40.6\r\n"
                                 "BAD2 forty -73\r\n"
                                 "EGLL 51.4706 -0.461941\n"
                                 "LSZH \t47.458056 8.548056\n"
                                 "LONGNAME 47.458056 8.548056\r"
                                 "LFPG 49.012798 2.55");  // no line end at the end
  AirportTable table;
  int calls = 0;
  const AirportImportResult result = ImportAirportList(file, AirportListFormat::FsHost, table, [&calls] { ++calls; });
  EXPECT_EQ(result.status, AirportImportStatus::Done);
  // The four airports are KJFK, EGLL, LONGNAME and LFPG. The three skipped lines are BAD, BAD2 and
  // the LSZH line whose tab follows a blank. The empty line and the comments are counted as
  // neither.
  EXPECT_EQ(result.added, 4);
  EXPECT_EQ(result.skippedLines, 3);
  ASSERT_EQ(table.Count(), 4);
  // Identifiers are stored padded with blanks to six characters, and longer ones are cut to six,
  // so LONGNAME becomes LONGNA.
  EXPECT_EQ(table.At(1), (AirportRecord{"KJFK  ", 40.639751, -73.778925}));
  EXPECT_EQ(table.At(2), (AirportRecord{"EGLL  ", 51.4706, -0.461941}));
  EXPECT_EQ(table.At(3), (AirportRecord{"LONGNA", 47.458056, 8.548056}));
  EXPECT_EQ(table.At(4), (AirportRecord{"LFPG  ", 49.012798, 2.55}));
  EXPECT_GE(calls, 11);  // once before every line read, and once more at the end
}

TEST(ImportAirportList, Format2File) {
  TempFolder folder;
  const auto file = folder.Write("Airports030528.txt",
                                 "; not a comment in this format, and not an airport\n"
                                 "KJFK,N40*38.4,W073*46.7\n"
                                 "EGLL,N51*28.2,W000*27.7,83\n");
  AirportTable table;
  const AirportImportResult result = ImportAirportList(file, AirportListFormat::TTools, table, nullptr);
  EXPECT_EQ(result.status, AirportImportStatus::Done);
  EXPECT_EQ(result.skippedLines, 1);
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.At(2).Ident, "EGLL  ");
  // W000*27.7 gives -27.7/60 degrees, compared within the tolerance the table keeps coordinates
  // to.
  EXPECT_NEAR(table.At(2).Lon, -27.7 / 60, airport_test::kKeptCoordinate);
}

TEST(ImportAirportList, DegreeSignsInTheWindowsCodePageReadAsInUtf8) {
  // The same list saved twice: the degree sign as UTF-8 (C2 B0) and as the single
  // Windows-1252 byte B0. Both must give the same airports, minutes included.
  const std::string utf8 =
      "KJFK,N40\xC2\xB0"
      "38.4',W073\xC2\xB0"
      "46.7'\n"
      "SBGR,S23\xC2\xB0"
      "26.1',W046\xC2\xB0"
      "28.4',2461\n";
  const std::string ansi =
      "KJFK,N40\xB0"
      "38.4',W073\xB0"
      "46.7'\n"
      "SBGR,S23\xB0"
      "26.1',W046\xB0"
      "28.4',2461\n";
  TempFolder folder;
  AirportTable fromUtf8;
  AirportTable fromAnsi;
  ImportAirportList(folder.Write("utf8.txt", utf8), AirportListFormat::TTools, fromUtf8, nullptr);
  ImportAirportList(folder.Write("ansi.txt", ansi), AirportListFormat::TTools, fromAnsi, nullptr);
  ASSERT_EQ(fromUtf8.Count(), 2);
  ASSERT_EQ(fromAnsi.Count(), 2);
  EXPECT_NEAR(fromUtf8.At(1).Lat, 40.64, airport_test::kKeptCoordinate);
  EXPECT_NEAR(fromUtf8.At(2).Lon, -(46 + 28.4 / 60), airport_test::kKeptCoordinate);
  // Records compare whole (identifier and both coordinates), so both encodings must give identical
  // values.
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(fromAnsi.At(i), fromUtf8.At(i));
  }
}

// Each junk block is 3 MiB. The KJFK line carries junk as a fourth field and is still kept, and
// the '#' line stays a comment. Only the two lines made of junk alone count as skipped.
TEST(ImportAirportList, OverlongLinesCostNoMemoryAndDoNotStopTheImport) {
  TempFolder folder;
  const std::string junk(std::size_t{3} * 1024 * 1024, 'x');
  const auto file = folder.Write("airports.txt", "KJFK 40.639751 -73.778925 " + junk + "\n#" + junk + "\n" + junk +
                                                     "\nEGLL 51.4706 -0.461941\n" + junk);
  AirportTable table;
  const AirportImportResult result = ImportAirportList(file, AirportListFormat::FsHost, table, nullptr);
  EXPECT_EQ(result.status, AirportImportStatus::Done);
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.At(1).Ident, "KJFK  ");
  EXPECT_EQ(table.At(2).Ident, "EGLL  ");
  EXPECT_EQ(result.skippedLines, 2);
}

TEST(ImportAirportList, OpenFailureGivesTheSystemsErrorAndAnEmptyTable) {
  TempFolder folder;
  const std::filesystem::path missing = folder.Path() / "no such list.txt";
  AirportTable table;
  int calls = 0;
  const AirportImportResult result =
      ImportAirportList(missing, AirportListFormat::FsHost, table, [&calls] { ++calls; });
  // When the open fails, the table stays empty and the progress callback is never called.
  EXPECT_EQ(result.status, AirportImportStatus::OpenFailed);
  // The error number is the errno value, and the description is the generic category's text for
  // it.
  EXPECT_EQ(result.errorNumber, ENOENT);
  EXPECT_EQ(result.errorDescription, std::generic_category().message(ENOENT));
  EXPECT_EQ(result.message, "FSHost_Load_Airport_Text: Error opening " + Utf8FromPath(missing) + ": " +
                                std::to_string(ENOENT) + " - " + std::generic_category().message(ENOENT));
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(calls, 0);

  // A folder passed as the list also fails to open, and the message then takes the TTools
  // operation name.
  const AirportImportResult folderResult = ImportAirportList(folder.Path(), AirportListFormat::TTools, table, nullptr);
  EXPECT_EQ(folderResult.status, AirportImportStatus::OpenFailed);
  EXPECT_EQ(folderResult.message.rfind("TTools_Load_Airport_Text: Error opening ", 0), 0u);

#ifndef _WIN32
  // A pipe held the import up for good, and a device fed it without end: neither is opened.
  const std::filesystem::path pipe = folder.Path() / "airports.txt";
  // A FIFO with a list's name and /dev/zero are both refused with the description "not a regular
  // file", and the table stays empty.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::filesystem::path& file : {pipe, std::filesystem::path("/dev/zero")}) {
    const AirportImportResult refused = ImportAirportList(file, AirportListFormat::FsHost, table, nullptr);
    EXPECT_EQ(refused.status, AirportImportStatus::OpenFailed) << file;
    EXPECT_EQ(refused.errorDescription, "not a regular file") << file;
    EXPECT_EQ(refused.message.rfind("FSHost_Load_Airport_Text: Error opening " + Utf8FromPath(file) + ": ", 0), 0u)
        << refused.message;
    EXPECT_EQ(table.Count(), 0);
  }
#endif
}

#ifdef __linux__
TEST(ImportAirportList, AReadErrorKeepsWhatWasRead) {
  // /proc/self/mem opens but cannot be read at offset 0.
  AirportTable table;
  const AirportImportResult result = ImportAirportList("/proc/self/mem", AirportListFormat::FsHost, table, nullptr);
  // The import ends as ReadFailed rather than Done, and the table keeps what was read before the
  // failure, which is nothing here.
  EXPECT_EQ(result.status, AirportImportStatus::ReadFailed);
  EXPECT_EQ(table.Count(), 0);
}
#endif

TEST(ImportAirportList, StopsAtTheLimitAndKeepsWhatItHas) {
  TempFolder folder;
  std::string list;
  // Each line is "A", at most five digits and " 1 2\n", so at most 11 bytes; 12 per line is enough
  // to reserve.
  list.reserve(static_cast<std::size_t>(kMaxAirports + 3) * 12);
  for (int i = 0; i < kMaxAirports + 3; ++i) {
    list += "A";
    list += std::to_string(i % 100000);
    list += " 1 2\n";
  }
  const auto file = folder.Write("big.txt", list);
  AirportTable table;
  const AirportImportResult result = ImportAirportList(file, AirportListFormat::FsHost, table, nullptr);
  // The three lines past kMaxAirports are not added. The status is LimitReached, and the table
  // keeps exactly the first kMaxAirports airports.
  EXPECT_EQ(result.status, AirportImportStatus::LimitReached);
  EXPECT_EQ(result.added, kMaxAirports);
  EXPECT_EQ(table.Count(), kMaxAirports);
}

}  // namespace
}  // namespace quilvane
