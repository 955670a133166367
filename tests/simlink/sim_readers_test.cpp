/*
 * Tests SimReader, which reads the simulator's offsets over the in-process link in batches and
 * turns the raw values into a SimSample. The fixture's offset space holds what the simulator
 * reports, m_refused fails any batch containing a chosen offset, and m_batches counts the batches
 * sent. ReadSimSample reads the clock first, then the position, then the flags, and the title and
 * engine type only for a new aircraft. A failed clock batch abandons the whole sample, while a
 * failed later batch keeps only that batch's fields. After the reads the hooks run in a fixed
 * order on the sample as it stands; the single-value readers, the wind component and the
 * local-to-UTC conversion are tested on their own.
 */
#include "simlink/sim_readers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geo/geodesy.h"
#include "sim_link_fixture.h"

namespace quilvane {
namespace {

// Adds nothing to the fixture; it only groups these tests under one name.
class SimReaderTest : public testing::SimLinkFixture {};

TEST_F(SimReaderTest, ConvertsRawValuesWithTheProgramsConstants) {
  struct Case {
    const char* name;
    std::function<void(sim::OffsetSpace&)> set;
    std::function<double(const SimSample&)> get;
    double expected;
    double tolerance;  // 0: exactly
  };
  // Altitude is written as metres times 2^32: 1000 m comes back as 3276.8 and -100 m as -327.68,
  // the factor the reader uses.
  const std::int64_t twoTo32 = 1LL << 32;
  // Longitude 2^62 gives 90°, so a full turn is 2^64. Heading 1 << 30 gives 90°, so a full turn is
  // 2^32, and its negative becomes 270 as a compass heading. IAS is 128 per knot, vertical speed
  // 256 per m/s (196.85 ft/min), ground speed 65536 per m/s (1.944 knots), and rate 256 is 1x.
  // Only exactly 1 counts as on the ground. Counter 0x0203 is 2 × 256 + 3 = 515.
  const Case cases[] = {
      {"latitude 1", [](auto& s) { s.SetS64(0x0560, 477302101697422LL); }, [](auto& x) { return x.Latitude; }, 1.0, 0},
      {"latitude south", [](auto& s) { s.SetS64(0x0560, -477302101697422LL * 10); }, [](auto& x) { return x.Latitude; },
       -10.0, 0},
      {"longitude east", [](auto& s) { s.SetS64(0x0568, 1LL << 62); }, [](auto& x) { return x.Longitude; }, 90.0, 1e-9},
      {"longitude west", [](auto& s) { s.SetS64(0x0568, -(1LL << 62)); }, [](auto& x) { return x.Longitude; }, -90.0,
       1e-9},
      {"altitude 1000 m", [&](auto& s) { s.SetS64(0x0570, 1000 * twoTo32); }, [](auto& x) { return x.Altitude; },
       3276.8, 0},
      {"altitude below sea", [&](auto& s) { s.SetS64(0x0570, -100 * twoTo32); }, [](auto& x) { return x.Altitude; },
       -327.68, 1e-12},
      {"climb 1 m/s", [](auto& s) { s.SetS32(0x02C8, 256); }, [](auto& x) { return x.VerticalSpeed; }, 196.850394,
       1e-9},
      {"descent 2 m/s", [](auto& s) { s.SetS32(0x02C8, -512); }, [](auto& x) { return x.VerticalSpeed; }, -393.700788,
       1e-9},
      {"ias 250", [](auto& s) { s.SetS32(0x02BC, 250 * 128); }, [](auto& x) { return x.Ias; }, 250.0, 0},
      {"ground speed 1 m/s", [](auto& s) { s.SetS32(0x02B4, 65536); }, [](auto& x) { return x.GroundSpeed; }, 1.9438445,
       1e-7},
      {"rate 1x", [](auto& s) { s.SetS16(0x0C1A, 256); }, [](auto& x) { return x.SimRate; }, 1.0, 0},
      {"rate 2x", [](auto& s) { s.SetS16(0x0C1A, 512); }, [](auto& x) { return x.SimRate; }, 2.0, 0},
      {"rate half", [](auto& s) { s.SetS16(0x0C1A, 128); }, [](auto& x) { return x.SimRate; }, 0.5, 0},
      {"weight", [](auto& s) { s.SetDouble(0x30C0, 123456.25); }, [](auto& x) { return x.TotalWeight; }, 123456.25, 0},
      {"on ground 1", [](auto& s) { s.SetU16(0x0366, 1); }, [](auto& x) { return x.OnGround ? 1.0 : 0.0; }, 1, 0},
      {"on ground 2 is not 1", [](auto& s) { s.SetU16(0x0366, 2); }, [](auto& x) { return x.OnGround ? 1.0 : 0.0; }, 0,
       0},
      {"on ground high byte", [](auto& s) { s.SetU16(0x0366, 0x0101); }, [](auto& x) { return x.OnGround ? 1.0 : 0.0; },
       0, 0},
      {"overspeed", [](auto& s) { s.SetU8(0x036D, 1); }, [](auto& x) { return x.Overspeed ? 1.0 : 0.0; }, 1, 0},
      {"slew", [](auto& s) { s.SetU16(0x05DC, 1); }, [](auto& x) { return x.Slew ? 1.0 : 0.0; }, 1, 0},
      {"crashed", [](auto& s) { s.SetU16(0x0840, 1); }, [](auto& x) { return x.Crashed ? 1.0 : 0.0; }, 1, 0},
      {"counter", [](auto& s) { s.SetU16(0x32FC, 0x0203); }, [](auto& x) { return double(x.AircraftCounter); }, 515, 0},
      {"engine type", [](auto& s) { s.SetU8(0x0609, 5); }, [](auto& x) { return double(x.EngineType); }, 5, 0},
      // The heading comes with the position in every sample, as a compass heading.
      {"heading east", [](auto& s) { s.SetS32(0x0580, 1 << 30); }, [](auto& x) { return x.Heading; }, 90.0, 1e-6},
      {"heading west", [](auto& s) { s.SetS32(0x0580, -(1 << 30)); }, [](auto& x) { return x.Heading; }, 270.0, 1e-6},
  };
  for (const Case& c : cases) {
    // A fresh space per case, so no raw value leaks into the next case. The next three lines
    // restore what the fixture's constructor sets, including a running simulator's clock, which a
    // sample read needs.
    m_space = sim::OffsetSpace();
    m_space.SetU32(0x3304, 0x34550007);
    m_space.SetU32(0x3308, 0xFADE0007);
    SetSimClock(2004, 70, 10, 0, 0, 0);
    c.set(m_space);
    SimSample sample;
    ASSERT_TRUE(m_reader.ReadSimSample(sample)) << c.name;
    // Tolerance 0 marks values the scale gives with no rounding, so they must match exactly.
    if (c.tolerance == 0) {
      EXPECT_EQ(c.get(sample), c.expected) << c.name;
    } else {
      EXPECT_NEAR(c.get(sample), c.expected, c.tolerance) << c.name;
    }
  }
}

TEST_F(SimReaderTest, ClockIsDayOfYearInItsYearAndUtcFollowsTheZoneOffset) {
  struct Case {
    int year, dayOfYear, hour, minute, second;
    std::int16_t zone;
    DayCount local, utc;
  };
  // Day 60 is 29 February in leap 2004 but 1 March in 2003. UTC is local time plus the zone offset
  // in minutes. 21:30:15 with 300 becomes 02:30:15 the next day. 00:30 on day 366 with -60 becomes
  // 23:30 on 30 December.
  const Case cases[] = {
      {2004, 1, 0, 0, 0, 0, MakeDateTime(2004, 1, 1), MakeDateTime(2004, 1, 1)},
      {2004, 60, 12, 0, 0, 0, MakeDateTime(2004, 2, 29, 12), MakeDateTime(2004, 2, 29, 12)},  // leap year
      {2003, 60, 12, 0, 0, 0, MakeDateTime(2003, 3, 1, 12), MakeDateTime(2003, 3, 1, 12)},
      {2004, 70, 21, 30, 15, 300, MakeDateTime(2004, 3, 10, 21, 30, 15), MakeDateTime(2004, 3, 11, 2, 30, 15)},
      {2004, 366, 0, 30, 0, -60, MakeDateTime(2004, 12, 31, 0, 30), MakeDateTime(2004, 12, 30, 23, 30)},
  };
  for (const Case& c : cases) {
    SetSimClock(c.year, c.dayOfYear, c.hour, c.minute, c.second, c.zone);
    m_reader.ClockWasSet();  // from 2004 back to 2003
    SimSample sample;
    ASSERT_TRUE(m_reader.ReadSimSample(sample));
    EXPECT_EQ(sample.SimLocalTime, c.local) << c.year << "/" << c.dayOfYear;
    EXPECT_NEAR(sample.SimUtcTime, c.utc, 1e-9) << c.year << "/" << c.dayOfYear;
    EXPECT_EQ(sample.SimZoneOffset, c.zone);
  }
}

TEST_F(SimReaderTest, TextsStopAtTheirFirstNulAndAreWindows1252) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  // 256 'A's fill the whole 256-byte field, so with no NUL the reader must stop at the field's
  // end.
  const std::string full(256, 'A');
  // In Windows-1252, 0xE9 is é and 0x80 is the euro sign; both must come back as their UTF-8
  // bytes.
  const Case cases[] = {
      {"plain", "Boeing 737-400", "Boeing 737-400"},
      {"junk after the nul", std::string("Cessna\0garbage", 14), "Cessna"},
      {"no nul at all", full, full},
      {"code page", "Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    // Write the raw field as the simulator would, without a terminator of our own.
    std::string field = c.bytes;
    field.resize(256, '\0');
    // The same bytes go into the title field at 0x3D00 and the text field at 0x3E00, so both
    // readers must follow these rules.
    ASSERT_TRUE(m_space.Write(0x3D00, {reinterpret_cast<const std::uint8_t*>(field.data()), field.size()}));
    EXPECT_EQ(m_reader.ReadAircraftTitle(), c.expected) << c.name;
    ASSERT_TRUE(m_space.Write(0x3E00, {reinterpret_cast<const std::uint8_t*>(field.data()), field.size()}));
    EXPECT_EQ(m_reader.ReadSimText(0x3E00), c.expected) << c.name;
  }
}

TEST_F(SimReaderTest, SingleValueReadersGiveTheirValueOrTheirDefault) {
  m_space.SetText(0x3D00, "Learjet 45", 256);
  m_space.SetText(0x3E00, "C:\\FS9\\", 256);
  m_space.SetU8(0x0609, 1);
  m_space.SetU16(0x0AEC, 2);
  m_space.SetU16(0x32FC, 9);
  m_space.SetU16(0x0840, 1);
  struct Case {
    std::uint32_t offset;
    std::function<std::string(SimReader&)> read;
    std::string value;
    std::string fallback;
  };
  // Each reader is checked once with its offset readable and once refused. The fallback is what it
  // returns when its batch fails: 1 for the aircraft counter, and empty or 0 for the rest.
  const Case cases[] = {
      {0x3D00, [](SimReader& r) { return r.ReadAircraftTitle(); }, "Learjet 45", ""},
      {0x3E00, [](SimReader& r) { return r.ReadSimText(0x3E00); }, "C:\\FS9\\", ""},
      {0x0609, [](SimReader& r) { return std::to_string(r.ReadEngineType()); }, "1", "0"},
      {0x0AEC, [](SimReader& r) { return std::to_string(r.ReadEngineCount()); }, "2", "0"},
      {0x32FC, [](SimReader& r) { return std::to_string(r.ReadAircraftCounter()); }, "9", "1"},
      {0x0840, [](SimReader& r) { return std::to_string(r.ReadCrashFlag()); }, "1", "0"},
  };
  for (const Case& c : cases) {
    // Cleared before each case so that only this case's offset is refused.
    m_refused.clear();
    EXPECT_EQ(c.read(m_reader), c.value) << std::hex << c.offset;
    m_refused.insert(c.offset);
    EXPECT_EQ(c.read(m_reader), c.fallback) << std::hex << c.offset;
  }
}

TEST_F(SimReaderTest, FirstAndSecondSampleFillTheTimesAndTheirPredecessors) {
  // The simulator runs at 09:00 with zone -60, and the PC clock at 10:00 with a bias of -60
  // minutes. That gives PC UTC 09:00, and PcTimer 36000 s, which is 10 hours.
  SetSimClock(2004, 70, 9, 0, 0, -60);
  m_clock.SetLocalNow(MakeDateTime(2004, 3, 10, 10, 0, 0));
  m_clock.SetTimeZone({-60, "W. Europe Standard Time", false});
  // 50 times the raw value for one degree gives latitude 50; the altitude is 300 m.
  m_space.SetS64(0x0560, 477302101697422LL * 50);
  m_space.SetS64(0x0570, 300 * (1LL << 32));
  m_space.SetText(0x3D00, "Piper Cub", 256);

  SimSample sample;
  ASSERT_TRUE(m_reader.ReadSimSample(sample));
  EXPECT_EQ(m_batches, 5) << "clock, position, flags, then title and engine type";
  EXPECT_EQ(sample.PrevPcUtcTime, 0) << "there is no earlier sample";
  EXPECT_EQ(sample.PrevPcTimer, 0);
  EXPECT_EQ(sample.PrevLatitude, 0);
  EXPECT_EQ(sample.PrevAltitude, 0);
  EXPECT_EQ(sample.PcLocalTime, MakeDateTime(2004, 3, 10, 10, 0, 0));
  EXPECT_NEAR(sample.PcUtcTime, MakeDateTime(2004, 3, 10, 9, 0, 0), 1e-9);
  EXPECT_EQ(sample.PcTimer, 36000.0);
  EXPECT_DOUBLE_EQ(sample.Latitude, 50.0);

  m_clock.AdvanceSeconds(2);
  m_space.SetS64(0x0560, 477302101697422LL * 51);
  // Copied before the second read so that its values can be checked as the predecessors.
  const SimSample first = sample;
  // Reset so that only the second sample's batches are counted.
  m_batches = 0;
  ASSERT_TRUE(m_reader.ReadSimSample(sample));
  EXPECT_EQ(m_batches, 3) << "a known aircraft costs no title read";
  EXPECT_EQ(sample.PrevPcUtcTime, first.PcUtcTime);
  EXPECT_EQ(sample.PrevPcTimer, 36000.0);
  EXPECT_EQ(sample.PcTimer, 36002.0);
  EXPECT_DOUBLE_EQ(sample.PrevLatitude, 50.0);
  EXPECT_DOUBLE_EQ(sample.Latitude, 51.0);
  EXPECT_EQ(sample.PrevAltitude, first.Altitude);
}

TEST_F(SimReaderTest, AFailedClockBatchChangesNoFieldAndRunsNoCheck) {
  int hookCalls = 0;
  m_reader.Hooks().checkJump = [&](SimSample&) { return ++hookCalls, true; };
  m_reader.Hooks().checkRefuel = [&](SimSample&) { ++hookCalls; };
  m_reader.Hooks().checkSimConfigReadable = [&] { return ++hookCalls, true; };
  m_reader.Hooks().findNearestAirport = [&](double, double, std::string&, double&) { return ++hookCalls, true; };
  m_space.SetS64(0x0560, 477302101697422LL);
  m_space.SetU16(0x0366, 1);
  m_refused.insert(0x0246);  // the zone offset travels in the clock batch

  // Every field holds a value no read gives, so any change shows in the whole-sample comparison,
  // Prev fields included.
  SimSample sample = testing::DistinctiveSample();
  EXPECT_FALSE(m_reader.ReadSimSample(sample));
  EXPECT_EQ(sample, testing::DistinctiveSample());
  EXPECT_EQ(hookCalls, 0);
  EXPECT_EQ(m_batches, 1) << "nothing after the clock is read";
}

TEST_F(SimReaderTest, AFailedLaterBatchKeepsItsFieldsAndTheSampleStillCounts) {
  m_space.SetS64(0x0560, 477302101697422LL * 7);
  m_space.SetS32(0x02BC, 128 * 99);
  m_space.SetU16(0x0366, 0);
  m_space.SetU16(0x05DC, 1);
  m_space.SetDouble(0x30C0, 5000);
  m_space.SetU16(0x32FC, 42);  // the aircraft the sample already knows
  m_space.SetText(0x3D00, "New title", 256);
  struct Case {
    const char* name;
    std::uint32_t refused;
    bool positionKept;
    bool flagsKept;
  };
  const Case cases[] = {
      {"position", 0x02B4, true, false},
      {"flags", 0x32FC, false, true},
  };
  for (const Case& c : cases) {
    m_refused = {c.refused};
    const SimSample before = testing::DistinctiveSample();
    SimSample sample = before;
    ASSERT_TRUE(m_reader.ReadSimSample(sample)) << c.name;
    // The previous position is always the position before this sample.
    EXPECT_EQ(sample.PrevLatitude, before.Latitude) << c.name;
    EXPECT_EQ(sample.PrevLongitude, before.Longitude) << c.name;
    EXPECT_EQ(sample.PrevAltitude, before.Altitude) << c.name;
    // The weight travels with the flags, yet PrevTotalWeight takes the earlier weight even when
    // that batch fails.
    EXPECT_EQ(sample.PrevTotalWeight, before.TotalWeight) << c.name;
    if (c.positionKept) {
      EXPECT_EQ(sample.Latitude, before.Latitude) << c.name;
      EXPECT_EQ(sample.Longitude, before.Longitude) << c.name;
      EXPECT_EQ(sample.Altitude, before.Altitude) << c.name;
      EXPECT_EQ(sample.VerticalSpeed, before.VerticalSpeed) << c.name;
      EXPECT_EQ(sample.Ias, before.Ias) << c.name;
      EXPECT_EQ(sample.GroundSpeed, before.GroundSpeed) << c.name;
      EXPECT_EQ(sample.Heading, before.Heading) << c.name;
    } else {
      EXPECT_EQ(sample.Latitude, 7.0) << c.name;
      EXPECT_EQ(sample.Ias, 99.0) << c.name;
    }
    if (c.flagsKept) {
      EXPECT_EQ(sample.OnGround, before.OnGround) << c.name;
      EXPECT_EQ(sample.Slew, before.Slew) << c.name;
      EXPECT_EQ(sample.Crashed, before.Crashed) << c.name;
      EXPECT_EQ(sample.Overspeed, before.Overspeed) << c.name;
      EXPECT_EQ(sample.SimRate, before.SimRate) << c.name;
      EXPECT_EQ(sample.TotalWeight, before.TotalWeight) << c.name;
    } else {
      // On-ground 0, slew 1 and weight 5000 are the values written to the space above, proving the
      // flags batch was applied.
      EXPECT_FALSE(sample.OnGround) << c.name;
      EXPECT_TRUE(sample.Slew) << c.name;
      EXPECT_EQ(sample.TotalWeight, 5000.0) << c.name;
    }
    // Either way the aircraft is the same one: no new title, no other counter.
    EXPECT_EQ(sample.AircraftCounter, 42) << c.name;
    EXPECT_EQ(sample.AircraftTitle, "Old title") << c.name;
    EXPECT_EQ(sample.EngineType, before.EngineType) << c.name;
  }
}

TEST_F(SimReaderTest, ABatchThatCannotBeQueuedWhollySetsNothingAndLeavesTheLinkClean) {
  // Room for the first clock read only: the batch is incomplete.
  SetSimClock(2004, 70, 12, 0, 0, 0);
  // FillBufferLeaving queues one read first, so the clock batch finds only this many bytes free.
  FillBufferLeaving(16 + 3 + 4);
  // 99 is a value the read cannot produce, so an unchanged 99 shows nothing was written.
  DayCount local = 99;
  std::int16_t zone = 99;
  EXPECT_FALSE(m_reader.ReadSimClock(local, zone));
  EXPECT_EQ(local, 99);
  EXPECT_EQ(zone, 99);
  // What was queued has gone out: the next batch starts empty and works.
  EXPECT_TRUE(m_reader.ReadSimClock(local, zone));
  // Day 70 of 2004 at 12:00 is noon on 10 March.
  EXPECT_EQ(local, MakeDateTime(2004, 3, 10, 12));
}

TEST_F(SimReaderTest, AGarbledAnswerSetsNoOutputEvenWhereTheLinkCopiedSome) {
  m_space.SetS64(0x0560, 477302101697422LL * 5);
  // The second record's id is spoilt after the server filled the first answer.
  m_transport.faults().tamper = [](std::span<std::uint8_t> buffer) { StoreU32(buffer.data() + 16 + 8, 7); };
  // -1 marks each output as untouched; what the link copied for the first record must not reach
  // the caller.
  double lat = -1, lon = -1, alt = -1, vs = -1, ias = -1, gs = -1, hdg = -1;
  EXPECT_FALSE(m_reader.ReadSimPosition(lat, lon, alt, vs, ias, gs, hdg));
  EXPECT_EQ(lat, -1);
  EXPECT_EQ(gs, -1);
}

TEST_F(SimReaderTest, RunsTheChecksInOrderOnTheSampleAsItStandsAtEachStep) {
  std::vector<std::string> trace;
  // The jump check runs first. It sees the new latitude 4 with the old 3 as PrevLatitude, while
  // TotalWeight still holds the earlier 1000. The refuel check then sees the new 2000 against
  // PrevTotalWeight 1000.
  m_reader.Hooks().checkJump = [&](SimSample& s) {
    trace.push_back("jump lat=" + std::to_string(int(s.Latitude)) + " prev=" + std::to_string(int(s.PrevLatitude)) +
                    " weight=" + std::to_string(int(s.TotalWeight)));
    return true;
  };
  m_reader.Hooks().checkRefuel = [&](SimSample& s) {
    trace.push_back("refuel " + std::to_string(int(s.PrevTotalWeight)) + "->" + std::to_string(int(s.TotalWeight)));
    s.Refueled = true;
  };
  m_reader.Hooks().checkSimConfigReadable = [&] { return trace.push_back("readable"), true; };
  m_reader.Hooks().checkRealism = [&] { return trace.push_back("realism"), true; };
  // Returns false so that WeatherOk shows the hook's own result is stored.
  m_reader.Hooks().checkWeather = [&] { return trace.push_back("weather"), false; };
  m_reader.Hooks().findNearestAirport = [&](double lat, double, std::string& ident, double& distance) {
    trace.push_back("airport at " + std::to_string(int(lat)));
    // The spaces around the ident are trimmed, so 'EDDF' is stored.
    ident = "  EDDF ";
    distance = 1.25;
    return true;
  };
  SimSample sample = testing::DistinctiveSample();
  sample.Latitude = 3;
  sample.TotalWeight = 1000;
  // Latitude 4, weight 2000 and on the ground, so the airport lookup runs as well.
  m_space.SetS64(0x0560, 477302101697422LL * 4);
  m_space.SetDouble(0x30C0, 2000);
  m_space.SetU16(0x0366, 1);
  ASSERT_TRUE(m_reader.ReadSimSample(sample));
  const std::vector<std::string> expected = {
      "jump lat=4 prev=3 weight=1000", "refuel 1000->2000", "readable", "realism", "weather", "airport at 4"};
  EXPECT_EQ(trace, expected);
  EXPECT_TRUE(sample.Jumped);
  EXPECT_TRUE(sample.Refueled);
  EXPECT_TRUE(sample.SimConfigOk);
  EXPECT_TRUE(sample.RealismOk);
  EXPECT_FALSE(sample.WeatherOk);
  EXPECT_TRUE(sample.NearAirportFound);
  EXPECT_EQ(sample.NearAirportIdent, "EDDF");
  EXPECT_EQ(sample.NearAirportDistance, 1.25);
}

TEST_F(SimReaderTest, MissingHooksLeaveTheSampleAsFailedChecksWould) {
  m_space.SetU16(0x0366, 1);
  // Every flag in the sample starts true, so each false below was set by the reader itself.
  SimSample sample = testing::DistinctiveSample();
  ASSERT_TRUE(m_reader.ReadSimSample(sample));
  EXPECT_FALSE(sample.Jumped);
  EXPECT_TRUE(sample.Refueled) << "only the refuel check sets or clears it";
  EXPECT_FALSE(sample.SimConfigOk);
  EXPECT_FALSE(sample.RealismOk);
  EXPECT_FALSE(sample.WeatherOk);
  EXPECT_FALSE(sample.NearAirportFound);
  EXPECT_EQ(sample.NearAirportIdent, "ZZZZ");
  EXPECT_EQ(sample.NearAirportDistance, 14.5);
}

TEST_F(SimReaderTest, NearestAirportIsLookedUpOnTheGroundOnlyAndKeptWhenNoneIsFound) {
  int lookups = 0;
  bool found = true;
  m_reader.Hooks().findNearestAirport = [&](double, double, std::string& ident, double& distance) {
    ++lookups;
    ident = found ? "KSEA" : "";
    distance = found ? 0.5 : 99;
    return found;
  };
  SimSample sample;
  m_space.SetU16(0x0366, 1);
  ASSERT_TRUE(m_reader.ReadSimSample(sample));
  EXPECT_TRUE(sample.NearAirportFound);
  EXPECT_EQ(sample.NearAirportIdent, "KSEA");

  found = false;
  ASSERT_TRUE(m_reader.ReadSimSample(sample));
  // A lookup that finds nothing clears NearAirportFound. The ident and distance from the last find
  // are kept, not the empty text and 99 the hook wrote.
  EXPECT_FALSE(sample.NearAirportFound);
  EXPECT_EQ(sample.NearAirportIdent, "KSEA");
  EXPECT_EQ(sample.NearAirportDistance, 0.5);

  found = true;
  m_space.SetU16(0x0366, 0);
  // Set by hand so that clearing it in the air can be seen; there the reader clears the flag
  // without calling the hook.
  sample.NearAirportFound = true;
  ASSERT_TRUE(m_reader.ReadSimSample(sample));
  EXPECT_FALSE(sample.NearAirportFound);
  EXPECT_EQ(lookups, 2) << "no lookup in the air";
}

TEST_F(SimReaderTest, TitleAndEngineTypeAreReadForAnEmptyTitleOrANewCounter) {
  struct Step {
    std::uint16_t counter;
    const char* simTitle;
    std::uint8_t engine;
    const char* expectedTitle;
    int expectedEngine;
  };
  const Step steps[] = {
      {3, "Cessna 172", 0, "Cessna 172", 0},  // first sample: the title is empty
      {3, "Boeing 747", 1, "Cessna 172", 0},  // same counter: nothing is read again
      {4, "Boeing 747", 1, "Boeing 747", 1},  // a new aircraft load
      {4, "", 1, "Boeing 747", 1},            // same counter again
  };
  SimSample sample;
  for (const Step& s : steps) {
    // Title and engine type are read only when the sample's title is empty or the counter differs
    // from the sample's.
    m_space.SetU16(0x32FC, s.counter);
    m_space.SetText(0x3D00, s.simTitle, 256);
    m_space.SetU8(0x0609, s.engine);
    ASSERT_TRUE(m_reader.ReadSimSample(sample));
    EXPECT_EQ(sample.AircraftTitle, s.expectedTitle) << s.counter << s.simTitle;
    EXPECT_EQ(sample.EngineType, s.expectedEngine) << s.counter << s.simTitle;
    EXPECT_EQ(sample.AircraftCounter, s.counter);
  }
}

TEST_F(SimReaderTest, RefreshCrashFlagTouchesOnlyCrashed) {
  m_space.SetU16(0x0840, 1);
  m_space.SetS64(0x0560, 477302101697422LL);
  SimSample sample = testing::DistinctiveSample();
  sample.Crashed = false;
  // Only the crash offset is read. The whole-sample comparison shows that no other field changes,
  // not even the latitude written to the space.
  m_reader.RefreshCrashFlag(sample);
  SimSample expected = testing::DistinctiveSample();
  expected.Crashed = true;
  EXPECT_EQ(sample, expected);

  m_refused = {0x0840};
  m_reader.RefreshCrashFlag(sample);
  EXPECT_FALSE(sample.Crashed) << "an unread flag counts as no crash";
}

TEST_F(SimReaderTest, WindComponentUsesHeadingWindAndIas) {
  struct Case {
    const char* name;
    std::int32_t heading;
    std::int16_t direction;
    std::int16_t speed;
    bool fails;
    double expectedHeading, expectedDirection, expectedSpeed;
  };
  // Wind direction 16384 of 65536 is 90°, and -16384 is -90°. Refusing the wind-speed offset fails
  // the batch the heading travels in too, so heading, direction and speed all count as 0.
  const Case cases[] = {
      {"tail wind from the west, heading east", 1 << 30, -16384, 20, false, 90, -90, 20},
      {"head wind from the east", 1 << 30, 16384, 15, false, 90, 90, 15},
      {"heading west", -(1 << 30), 0, 10, false, -90, 0, 10},
      {"failed read counts as calm", 1 << 30, 16384, 15, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    m_space.SetS32(0x0580, c.heading);
    m_space.SetS16(0x0E92, c.direction);
    m_space.SetS16(0x0E90, c.speed);
    m_refused.clear();
    if (c.fails) {
      m_refused.insert(0x0E90);
    }
    SimSample sample;
    // The heading is read from the space with the wind. The 123 in the sample must be neither used
    // nor changed.
    sample.Ias = 120;
    sample.Heading = 123;
    m_reader.UpdateWindComponent(sample);
    // HeadTailWind is given the expected values in degrees, so only the raw-to-degree conversion
    // and the batch handling are checked here.
    const double expected = HeadTailWind(c.expectedDirection, c.expectedSpeed, c.expectedHeading, 120);
    EXPECT_NEAR(sample.WindComponent, expected, 1e-6) << c.name;
    EXPECT_EQ(sample.Heading, 123) << c.name << ": the heading the reports carry is read with the position";
  }
  // The sign is the point of it: from behind is a gain.
  SimSample sample;
  sample.Ias = 120;
  m_refused.clear();
  m_space.SetS32(0x0580, 1 << 30);
  m_space.SetS16(0x0E92, -16384);
  m_space.SetS16(0x0E90, 20);
  m_reader.UpdateWindComponent(sample);
  EXPECT_GT(sample.WindComponent, 19);
}

TEST_F(SimReaderTest, LocalToUtcFollowsTheZoneInForce) {
  struct Case {
    TimeZoneState zone;
    DayCount utc;
    std::string name;
  };
  // UTC is local time plus the bias in minutes: 12:00 with -120 gives 10:00, and with 300 gives
  // 17:00. The zone name stops at its first NUL.
  const Case cases[] = {
      {{-120, "W. Europe Daylight Time", true}, MakeDateTime(2004, 7, 1, 10), "W. Europe Daylight Time"},
      {{300, std::string("Eastern Standard Time\0junk", 26), false},
       MakeDateTime(2004, 7, 1, 17),
       "Eastern Standard Time"},
      {{0, "", false}, MakeDateTime(2004, 7, 1, 12), ""},
  };
  for (const Case& c : cases) {
    m_clock.SetTimeZone(c.zone);
    std::string name = "stale";
    // Both outputs start opposite to the expected values, so the call must set each of them.
    bool daylight = !c.zone.isDaylight;
    EXPECT_NEAR(m_reader.LocalToUtc(MakeDateTime(2004, 7, 1, 12), name, daylight), c.utc, 1e-9) << c.name;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(daylight, c.zone.isDaylight);
  }
}

}  // namespace
}  // namespace quilvane
