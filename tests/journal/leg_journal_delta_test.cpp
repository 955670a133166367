// The cycle records behind a journal's snapshot: read back exactly, up to the first
// record that is torn, damaged or belongs to another snapshot or leg.
#include "journal/leg_journal_delta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "journal/crc32.h"

namespace quilvane {
namespace {

// A fixed snapshot: generation 7 and BatonGotUtc name the snapshot and the leg that records are
// checked against. ER_ErrorCount = 2 is a value no record carries, so it must survive any number
// of applied records.
LegJournalContent Snapshot() {
  LegJournalContent c;
  c.generation = 7;
  c.writtenAt = 38056.5;
  c.state.legState = EnRoute;
  c.state.leg.BatonGotUtc = 38056.25;
  c.state.leg.ER_ErrorCount = 2;
  return c;
}

// The record of cycle `n` after the snapshot: every value different.
LegJournalDelta Cycle(const LegJournalContent& snapshot, std::uint32_t n) {
  // Each cycle starts from the whole snapshot, so a record is compared with the snapshot, not with
  // the cycle before it.
  LegJournalContent c = snapshot;
  // n seconds expressed in days: cycle 299 adds 299 / 86400, about 0.00346.
  c.writtenAt += n / 86400.0;
  c.state.leg.ER_Samples = 100 + n;
  c.state.leg.ER_SumIAS = 11000.5 + 110.25 * n;
  c.state.leg.ER_SumWind = -3.125 * n;
  c.state.leg.ER_OverspeedSecs = n % 2;
  c.state.maxGroundSpeed = 140 + n;
  // Values such as 0.1 + 0.2 and 5000.000000000001 make any read-back that rounds the last binary
  // digits fail the equality checks.
  c.state.maxIas = 0.1 + 0.2 + n;
  c.state.maxAltitude = 5000.000000000001 + n;
  c.state.lastSample =
      SampleMark{38056.5 + n / 86400.0, 38056.45 + n / 86400.0, 38056.6, 47.1 - n * 1e-4, 8.3 + n * 1e-4, 5000.0 + n,
                 2400 - n * 0.01};
  // Only cycle 0 has airborne false, so the flag also changes between records.
  c.state.airborne = n > 0;
  return DeltaOf(c, n);
}

// Writes cycles 0 to count - 1 back to back, the way the records lie behind a snapshot. A count of
// 0 gives an empty string.
std::string Records(const LegJournalContent& snapshot, std::uint32_t count) {
  std::string bytes;
  for (std::uint32_t n = 0; n < count; ++n) {
    const auto record = EncodeDelta(Cycle(snapshot, n));
    bytes.append(record.data(), record.size());
  }
  return bytes;
}

TEST(LegJournalDelta, TheLastWholeRecordGivesEveryValueExactly) {
  const LegJournalContent snapshot = Snapshot();
  LegJournalContent read = snapshot;
  // All 300 records apply. The result must equal the snapshot with only cycle 299 applied, because
  // each record holds full values rather than increments: ER_Samples is 100 + 299 = 399.
  ASSERT_EQ(ApplyDeltaRecords(Records(snapshot, 300), read), 300u);
  LegJournalContent expected = snapshot;
  ApplyDelta(Cycle(snapshot, 299), expected);
  EXPECT_EQ(read, expected);
  EXPECT_EQ(read.state.leg.ER_Samples, 399);
  EXPECT_EQ(read.state.leg.ER_ErrorCount, 2) << "what only a snapshot carries stays the snapshot's";
}

TEST(LegJournalDelta, ReadingStopsAtTheFirstRecordThatDoesNotFollow) {
  const LegJournalContent snapshot = Snapshot();
  const std::string good = Records(snapshot, 10);
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t applied;
  };
  std::string flipped = good;
  // Flips the lowest bit of byte 40 of record index 5, the sixth record. Records 0 to 4 still
  // apply, hence 5.
  flipped[5 * kLegJournalDeltaSize + 40] ^= 0x01;
  LegJournalContent otherLeg = snapshot;
  // Moving BatonGotUtc makes every record belong to another leg, so none applies to `snapshot`.
  otherLeg.state.leg.BatonGotUtc += 1;
  LegJournalContent olderSnapshot = snapshot;
  olderSnapshot.generation -= 1;
  // Drops record index 3. Records 0 to 2 apply, then record 4 arrives where 3 was due, so reading
  // stops at 3.
  std::string gap = good.substr(0, 3 * kLegJournalDeltaSize) + good.substr(4 * kLegJournalDeltaSize);
  const Case cases[] = {
      {"torn in the last record", good.substr(0, good.size() - 1), 9},
      {"a bit flipped in the sixth", flipped, 5},
      {"records of another leg", Records(otherLeg, 10), 0},
      {"records behind an older snapshot", Records(olderSnapshot, 10), 0},
      {"a record missing", gap, 3},
      {"garbage", std::string(2000, 'x'), 0},
      {"nothing", "", 0},
  };
  for (const Case& c : cases) {
    LegJournalContent read = snapshot;
    EXPECT_EQ(ApplyDeltaRecords(c.bytes, read), c.applied) << c.name;
    LegJournalContent expected = snapshot;
    // Whatever prefix was read, the last applied record alone decides every carried value. With
    // nothing applied, `read` must still equal the snapshot.
    if (c.applied > 0) {
      ApplyDelta(Cycle(snapshot, static_cast<std::uint32_t>(c.applied - 1)), expected);
    }
    EXPECT_EQ(read, expected) << c.name;
  }
}

TEST(LegJournalDelta, OnlyTheMovingValuesGoIntoARecord) {
  const LegJournalContent snapshot = Snapshot();
  LegJournalContent next = snapshot;
  ApplyDelta(Cycle(snapshot, 3), next);
  EXPECT_TRUE(DiffersOnlyByDelta(next.state, snapshot.state));
  // The unary plus turns each captureless lambda into a function pointer, so the braced list has
  // one element type for `auto`.
  for (auto edit :
       {+[](MonitorResumeState& s) { s.leg.ER_ErrorCount += 1; }, +[](MonitorResumeState& s) { s.legState = Landed; },
        +[](MonitorResumeState& s) { s.conditions.emplace_back(); },
        +[](MonitorResumeState& s) { s.leg.LD_Airport = "LSZB"; },
        +[](MonitorResumeState& s) { s.keyLocked = true; }}) {
    MonitorResumeState changed = next.state;
    edit(changed);
    EXPECT_FALSE(DiffersOnlyByDelta(changed, snapshot.state)) << "that change wants a snapshot";
  }
}

// Every value of the journal that a cycle record does not carry must make a snapshot:
// each of them, changed in turn through the journal's own text, is noticed.
TEST(LegJournalDelta, EveryValueARecordDoesNotCarryIsNoticed) {
  LegJournalContent content = Snapshot();
  // Eleven conditions and a take-off airport give the text those lines too, so the loop sees them.
  content.state.conditions.resize(11);
  content.state.leg.TO_Airport = "LSZH";
  const std::string text = EncodeLegJournal(content);
  // Cuts off the checksum line, so each edited body can be sealed again below.
  const std::string body = text.substr(0, text.rfind("crc32="));
  // What a record carries, and what is not the leg's.
  const std::vector<std::string> carried = {"ER_SumIAS",       "ER_Samples", "ER_SumWind",  "ER_OverspeedSecs",
                                            "maxGroundSpeed",  "maxIas",     "maxAltitude", "airborne",
                                            "writtenAt",       "generation", "version",     "aircraftTitle",
                                            "aircraftCounter", "reports",    "conditions"};
  std::size_t checked = 0;
  // Each line of the body ends in '\n', so `end` is found for every line before the checksum line
  // that was cut off.
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t end = body.find('\n', at);
    const std::string line = body.substr(at, end - at);
    at = end + 1;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    // Keys that a record carries, last.* sample lines and condition.* rows are skipped. Every
    // other key must force a snapshot.
    if (key.rfind("last.", 0) == 0 || key.rfind("condition.", 0) == 0 ||
        std::find(carried.begin(), carried.end(), key) != carried.end()) {
      continue;
    }
    // A different value of the same kind: a flag flipped, a number or a text changed.
    const std::string value = line.substr(equals + 1);
    // "0" becomes "1". "1" becomes "0", or "2" for TD_Bounces keys. Anything else becomes "3", so
    // TO_Airport=LSZH turns into TO_Airport=3.
    std::string changed = value == "0" ? "1" : value == "1" ? (key.rfind("TD_Bounces", 0) == 0 ? "2" : "0") : "3";
    // The three state keys always get 3, a value the ASSERT below requires the decoder to accept.
    if (key == "legState" || key == "prevLegState" || key == "nextLegState") changed = "3";
    std::string edited = body;
    edited.replace(edited.find(line), line.size(), key + "=" + changed);
    char crc[32];
    // Reseals the edited body with its CRC-32 in eight lowercase hex digits, so only the edited
    // value differs.
    std::snprintf(crc, sizeof crc, "crc32=%08x\n", static_cast<unsigned>(Crc32(edited)));
    LegJournalContent read;
    ASSERT_TRUE(DecodeLegJournal(edited + crc, read)) << key;
    EXPECT_FALSE(DiffersOnlyByDelta(read.state, content.state)) << key << " changed unnoticed";
    ++checked;
  }
  // More than 35 checked keys shows the skips above did not pass the test by leaving nothing to
  // check.
  EXPECT_GT(checked, 35u);
}

}  // namespace
}  // namespace quilvane
