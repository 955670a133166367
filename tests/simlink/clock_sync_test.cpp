#include "simlink/clock_sync.h"

#include <gtest/gtest.h>

#include "sim_link_fixture.h"
#include "simlink/sim_offsets.h"

namespace quilvane {
namespace {

// The simulator's clock as its offsets hold it after a write.
struct SimClockBytes {
  int hour, minute, second, dayOfYear, year;
  bool operator==(const SimClockBytes&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SimClockBytes& b) {
  return out << b.hour << ":" << b.minute << ":" << b.second << " day " << b.dayOfYear << " of " << b.year;
}

class ClockSyncTest : public testing::SimLinkFixture {
 protected:
  SimClockBytes SimClock() const {
    return {m_space.GetU8(kFieldClockTime.offset), m_space.GetU8(kFieldClockTime.offset + 1),
            m_space.GetU8(kFieldClockTime.offset + 2), m_space.GetU16(kFieldClockDayOfYear.offset),
            m_space.GetU16(kFieldClockYear.offset)};
  }

  ClockSync m_sync{m_client, m_reader};
};

TEST_F(ClockSyncTest, SyncMakesTheSimulatorsUtcThePcsUtc) {
  struct Case {
    const char* name;
    int simYear, simDay, simHour, simMinute, simSecond;
    std::int16_t simZone;
    DayCount pcLocal;
    int pcBias;  // minutes, UTC = local + bias
    bool withDate;
    SimClockBytes written;
  };
  const Case cases[] = {
      // Simulator UTC 12:00:45, PC UTC 12:05:10: five minutes on, seconds kept.
      {"time only, forward",
       2004,
       70,
       12,
       0,
       45,
       0,
       MakeDateTime(2004, 3, 10, 12, 5, 10),
       0,
       false,
       {12, 5, 45, 70, 2004}},
      // Simulator UTC 23:50 on 10 March (local 18:50, five hours west), PC UTC
      // 00:10 on 11 March: the UTC date stays, so the clock goes back 23:40 and
      // the local date becomes 9 March.
      {"time only, across midnight",
       2004,
       70,
       18,
       50,
       0,
       300,
       MakeDateTime(2004, 3, 11, 1, 10, 0),
       -60,
       false,
       {19, 10, 0, 69, 2004}},
      // With the date: PC UTC 2004-03-11 02:30:15, simulator five hours west.
      {"with date", 2004, 1, 8, 0, 0, 300, MakeDateTime(2004, 3, 11, 3, 30, 15), -60, true, {21, 30, 15, 70, 2004}},
      {"with date, zone east",
       2003,
       200,
       8,
       0,
       0,
       -120,
       MakeDateTime(2004, 12, 31, 23, 30, 0),
       0,
       true,
       {1, 30, 0, 1, 2005}},
  };
  for (const Case& c : cases) {
    SetSimClock(c.simYear, c.simDay, c.simHour, c.simMinute, c.simSecond, c.simZone);
    m_clock.SetLocalNow(c.pcLocal);
    m_clock.SetTimeZone({c.pcBias, "", false});
    SimSample sample;
    EXPECT_TRUE(m_sync.SyncSimClock(sample, c.withDate)) << c.name;
    EXPECT_EQ(SimClock(), c.written) << c.name;
    EXPECT_EQ(m_space.GetS16(kFieldZoneOffset.offset), c.simZone) << c.name << ": the zone is the simulator's own";
  }
}

TEST_F(ClockSyncTest, WriteSimClockSplitsDateAndTimeOfDay) {
  struct Case {
    DayCount local;
    SimClockBytes written;
  };
  const Case cases[] = {
      {MakeDateTime(2004, 1, 1), {0, 0, 0, 1, 2004}},
      {MakeDateTime(2004, 12, 31, 23, 59, 59), {23, 59, 59, 366, 2004}},
      {MakeDateTime(2003, 12, 31, 12, 0, 0), {12, 0, 0, 365, 2003}},
      // Part of a second is rounded; up to midnight means the next day.
      {MakeDateTime(2004, 12, 31, 23, 59, 59) + 0.6 / 86400, {0, 0, 0, 1, 2005}},
      {MakeDateTime(2004, 3, 10, 21, 30, 14) + 0.4 / 86400, {21, 30, 14, 70, 2004}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(m_sync.WriteSimClock(c.local));
    EXPECT_EQ(SimClock(), c.written);
  }
}

TEST_F(ClockSyncTest, AWriteThatIsNotWhollyQueuedStillSendsItsFirstPartButFails) {
  SetSimClock(2004, 70, 12, 0, 0, 0);
  // Room for the time of day (12 + 3 bytes) but not for the day of the year.
  FillBufferLeaving(15 + 4);
  EXPECT_FALSE(m_sync.WriteSimClock(MakeDateTime(2005, 6, 1, 8, 9, 10)));
  EXPECT_EQ(SimClock(), (SimClockBytes{8, 9, 10, 70, 2004}));
}

TEST_F(ClockSyncTest, ARefusedWriteChangesNothingAndFails) {
  SetSimClock(2004, 70, 12, 0, 0, 0);
  m_refused = {kFieldClockYear.offset};
  EXPECT_FALSE(m_sync.WriteSimClock(MakeDateTime(2005, 6, 1, 8, 9, 10)));
  EXPECT_EQ(SimClock(), (SimClockBytes{12, 0, 0, 70, 2004}));
}

TEST_F(ClockSyncTest, NothingIsWrittenWithoutAFreshSample) {
  // The sample holds times of an earlier read; the simulator does not answer now.
  SetSimClock(2004, 70, 12, 0, 0, 0);
  m_clock.SetLocalNow(MakeDateTime(2004, 3, 10, 12, 30, 0));
  SimSample sample;
  ASSERT_TRUE(m_reader.ReadSimSample(sample));
  m_clock.AdvanceSeconds(3600);
  m_refused = {kFieldClockTime.offset};
  for (const bool withDate : {false, true}) {
    const int batches = m_batches;
    EXPECT_FALSE(m_sync.SyncSimClock(sample, withDate));
    EXPECT_EQ(m_batches, batches + 1) << "only the failed read went out";
    EXPECT_EQ(SimClock(), (SimClockBytes{12, 0, 0, 70, 2004}));
  }
}

}  // namespace
}  // namespace quilvane
