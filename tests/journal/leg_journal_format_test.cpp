// The journal's text: read back exactly, and no cut, flipped or foreign file is
// ever taken for a leg.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "journal/crc32.h"
#include "journal/leg_journal_format.h"

namespace quilvane {
namespace {

LegJournalContent SampleContent() {
  LegJournalContent c;
  c.writtenAt = 38056.4166782407;
  // The literal holds a backslash, double quotes, '=' and the two characters backslash and 'n',
  // not a newline, so every escape of the text format is exercised.
  c.aircraftTitle = "Cessna \\ \"Skyhawk\" =172SP\\n";
  c.aircraftCounter = -3;
  c.state.legState = EnRoute;
  c.state.prevLegState = EnRoute;
  c.state.nextLegState = Landed;
  // These doubles need all 17 significant digits to round-trip. 5e-324, the smallest positive
  // subnormal double, is set below.
  c.state.maxGroundSpeed = 120.00000000000001;
  c.state.maxIas = 0.1 + 0.2;
  c.state.maxAltitude = 41000.000000000007;
  c.state.toAircraftId = 32767;
  c.state.keyLocked = true;
  c.state.leg.BatonGotUtc = 38056.25;
  c.state.leg.TO_Airport = "LSZH";
  c.state.leg.TO_Lat = 47.458056;
  c.state.leg.ER_ErrorCount = 4;
  c.state.leg.ER_SumIAS = 5e-324;
  c.state.leg.SU_Valid = false;
  c.state.leg.SU_ImagePath = "C:\\Quilvane\\OUTPUT\\x.JPG";
  for (int i = 0; i < 11; ++i) {
    ErrorCondition condition;
    // Indices 9 and 10 have empty names, so empty texts are written and read too.
    condition.Name = i < 9 ? "Rule " + std::to_string(i) : "";
    condition.Active = i == 3;
    condition.StartTime = 38056.5 + i;
    condition.ReferenceRate = i == 4 ? 2.0 : 0.0;
    c.state.conditions.push_back(condition);
  }
  return c;
}

TEST(LegJournalFormat, ReadsBackEveryValueExactly) {
  const LegJournalContent written = SampleContent();
  LegJournalContent read;
  ASSERT_TRUE(DecodeLegJournal(EncodeLegJournal(written), read));
  EXPECT_EQ(read, written);
}

TEST(LegJournalFormat, NoStateButAnUnfinishedLegIsTakenUp) {
  // Waiting, Dropped and the out-of-range 7 are all refused, while EnRoute decodes in the test
  // above.
  for (const std::int16_t state : {std::int16_t{Waiting}, std::int16_t{Dropped}, std::int16_t{7}}) {
    LegJournalContent content = SampleContent();
    content.state.legState = state;
    LegJournalContent read;
    EXPECT_FALSE(DecodeLegJournal(EncodeLegJournal(content), read)) << state;
  }
}

TEST(LegJournalFormat, EveryCutIsRefused) {
  const std::string bytes = EncodeLegJournal(SampleContent());
  const LegJournalContent untouched = SampleContent();
  // Every prefix is refused, from the empty one up to one byte short. `read` staying equal to
  // `untouched` shows that a failed decode writes nothing.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    LegJournalContent read = untouched;
    EXPECT_FALSE(DecodeLegJournal(std::string_view(bytes).substr(0, length), read)) << length;
    EXPECT_EQ(read, untouched) << "a refused file changes nothing";
  }
}

TEST(LegJournalFormat, EveryFlippedByteIsRefused) {
  const std::string bytes = EncodeLegJournal(SampleContent());
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    // XOR 0x20 toggles the case of ASCII letters and turns digits and other characters into
    // different bytes, e.g. '0' (0x30) into 0x10.
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    LegJournalContent read;
    EXPECT_FALSE(DecodeLegJournal(changed, read)) << at;
  }
}

// A file with a valid checksum but foreign or wrong content: its own writer got it wrong.
std::string Resealed(std::string body) {
  // The buffer holds "crc32=", eight hex digits, '\n' and the terminator: 16 bytes.
  char line[32];
  std::snprintf(line, sizeof line, "crc32=%08x\n", static_cast<unsigned>(Crc32(body)));
  return body + line;
}

TEST(LegJournalFormat, WellSealedButForeignOrMalformedIsRefused) {
  const std::string good = EncodeLegJournal(SampleContent());
  const std::string body = good.substr(0, good.rfind("crc32="));
  // Each case replaces the first match in the body and then reseals it, so the checksum is right
  // and only the content is wrong. EXPECT_NE fails a case whose `from` text no longer appears.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = body;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return Resealed(text.replace(at, from.size(), to));
  };
  // The cases cover a wrong header and version, non-numeric values, condition counts out of range,
  // a counter past int16, a stray backslash, a key written twice, a key missing and a line without
  // '='.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Quilvane leg journal", "Someone's leg journal"},
      {"version=2", "version=3"},
      {"legState=2", "legState=two"},
      {"maxIas=", "maxIas=1.5x"},
      {"keyLocked=1", "keyLocked=yes"},
      {"conditions=11", "conditions=12"},
      {"conditions=11", "conditions=-1"},
      {"conditions=11", "conditions=99999"},
      {"aircraftCounter=-3", "aircraftCounter=40000"},
      {"TO_Airport=LSZH", "TO_Airport=LS\\ZH"},
      {"TO_Airport=LSZH", "TO_Airport=LSZH\nTO_Airport=LSZB"},
      {"SU_Valid=0\n", ""},
      {"SU_Valid=0\n", "SU_Valid\n"},
  };
  for (const auto& [from, to] : cases) {
    LegJournalContent read;
    EXPECT_FALSE(DecodeLegJournal(replaced(from, to), read)) << from << " -> " << to;
  }
  LegJournalContent read;
  // The unedited body, resealed, must decode, so each refusal above comes from its edit and not
  // from the resealing.
  EXPECT_TRUE(DecodeLegJournal(Resealed(body), read)) << "the resealing itself is sound";
}

// Sealed with a right checksum, but with values no leg can have: the checksum only
// proves the file was not damaged by chance, so each value is checked, and the
// reason is given.
TEST(LegJournalFormat, ValuesNoLegCanHaveAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    void (*edit)(LegJournalContent&);
    const char* says;
  };
  const Case cases[] = {
      {"NaN weight", [](LegJournalContent& c) { c.state.leg.TO_GrossWeight = std::nan(""); }, "TO_GrossWeight"},
      {"negative error count", [](LegJournalContent& c) { c.state.leg.ER_ErrorCount = -32768; }, "ER_ErrorCount"},
      {"a line in the airport's name",
       [](LegJournalContent& c) { c.state.leg.TO_Airport = "LSZH\r\nValidation-ID:            000 000 000"; },
       "TO_Airport holds a control character"},
      {"latitude past the pole", [](LegJournalContent& c) { c.state.leg.LD_Lat = 91; }, "LD_Lat"},
      {"infinite sum", [](LegJournalContent& c) { c.state.leg.ER_SumIAS = HUGE_VAL; }, "ER_SumIAS"},
      {"a date in the year 2500", [](LegJournalContent& c) { c.state.leg.TO_SysTime = 219'000; }, "TO_SysTime"},
      {"a waiting leg's aircraft with a tab",
       [](LegJournalContent& c) {
         // A finished leg still waiting for its report is validated like the current one.
         FinishedLeg pending;
         pending.leg.BatonGotUtc = 38056.1;
         pending.leg.ER_Aircraft = "Baron\t58";
         c.pendingReports.push_back(pending);
       },
       "ER_Aircraft holds a control character"},
  };
  for (const Case& c : cases) {
    LegJournalContent content = SampleContent();
    c.edit(content);
    LegJournalContent read;
    // DecodeLegJournal fills `problem` with the reason, and each case checks that the reason names
    // the offending field.
    std::string problem;
    EXPECT_FALSE(DecodeLegJournal(EncodeLegJournal(content), read, &problem)) << c.name;
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.name << ": " << problem;
  }
}

TEST(LegJournalFormat, TheErrorTableHasAtMostThirtyTwoRows) {
  LegJournalContent content = SampleContent();
  // Exactly 32 condition rows decode and 33 do not.
  content.state.conditions.resize(32);
  LegJournalContent read;
  EXPECT_TRUE(DecodeLegJournal(EncodeLegJournal(content), read));
  content.state.conditions.resize(33);
  EXPECT_FALSE(DecodeLegJournal(EncodeLegJournal(content), read)) << "a table longer than any the counter keeps";
}

TEST(LegJournalFormat, GarbageIsRefused) {
  // The fixed seed makes the 2000 rounds the same on every run.
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 399 bytes. Every even round gets the real header line, so the
    // rejection cannot rest on the first line alone.
    std::string bytes(random() % 400, '\0');
    for (char& ch : bytes) {
      ch = static_cast<char>(random() % 256);
    }
    if (round % 2 == 0) {
      bytes = "Quilvane leg journal\n" + bytes;
    }
    LegJournalContent read;
    EXPECT_FALSE(DecodeLegJournal(bytes, read));
    EXPECT_FALSE(DecodeLegJournal(Resealed(bytes), read)) << "sealed garbage is still garbage";
  }
  LegJournalContent read;
  // 200000 empty lines: a large input with no content at all must also be refused.
  EXPECT_FALSE(DecodeLegJournal(std::string(200000, '\n'), read));
}

TEST(Crc32, KnownValue) {
  // 0xCBF43926 is the standard CRC-32 check value for "123456789". The second call passes the CRC
  // of "12345" as the running value, showing that chained calls give the same result as one call.
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926U);
  EXPECT_EQ(Crc32("6789", Crc32("12345")), 0xCBF43926U);
}

}  // namespace
}  // namespace quilvane
