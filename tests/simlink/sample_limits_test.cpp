// A simulator that tells what none can show: its sample counts as not read, as one
// whose clock batch failed, and nothing of it reaches the sample.
#include "simlink/sample_limits.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "geo/geodesy.h"
#include "sim_link_fixture.h"

namespace quilvane {
namespace {

class SampleLimitsTest : public testing::SimLinkFixture {};

TEST_F(SampleLimitsTest, AValueNoSimulatorCanShowRefusesTheSampleAsAFailedClockReadDoes) {
  int hookCalls = 0;
  m_reader.Hooks().checkJump = [&](SimSample&) { return ++hookCalls, false; };
  m_reader.Hooks().checkRefuel = [&](SimSample&) { ++hookCalls; };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(sim::OffsetSpace&)> set;
  };
  // Each was believed: a NaN weight switched the refuel rule off, the speeds and the
  // height went into a validated log, and an all-zero clock let a leg begin.
  const Case cases[] = {
      {"weight not a number", [&](auto& s) { s.SetDouble(0x30C0, nan); }},
      {"weight infinite", [](auto& s) { s.SetDouble(0x30C0, std::numeric_limits<double>::infinity()); }},
      {"weight below nothing", [](auto& s) { s.SetDouble(0x30C0, -1); }},
      {"weight past any aircraft's by far", [](auto& s) { s.SetDouble(0x30C0, 2000001); }},
      {"IAS 16,777,216 kt", [](auto& s) { s.SetS32(0x02BC, std::numeric_limits<std::int32_t>::min()); }},
      {"IAS 5,001 kt", [](auto& s) { s.SetS32(0x02BC, 5001 * 128); }},
      {"ground speed 6,000 kt", [](auto& s) { s.SetS32(0x02B4, static_cast<std::int32_t>(6000 * 33714.631081984)); }},
      {"vertical speed 600,000 ft/min",
       [](auto& s) { s.SetS32(0x02C8, static_cast<std::int32_t>(600000 / 0.7689468515625)); }},
      {"altitude 7e9 ft", [](auto& s) { s.SetS64(0x0570, std::numeric_limits<std::int64_t>::max()); }},
      {"altitude 200,001 ft",
       [](auto& s) { s.SetS64(0x0570, static_cast<std::int64_t>(200001 / 3.2768 * 4294967296.0)); }},
      {"altitude under the sea bed",
       [](auto& s) { s.SetS64(0x0570, static_cast<std::int64_t>(-5001 / 3.2768 * 4294967296.0)); }},
      {"latitude past the pole", [](auto& s) { s.SetS64(0x0560, 477302101697422LL * 91); }},
      {"negative rate", [](auto& s) { s.SetS16(0x0C1A, -256); }},
      {"all-zero clock", [](auto& s) { s.SetU16(0x023E, 0), s.SetU16(0x0240, 0), s.SetU8(0x0238, 0); }},
      {"hour 24", [](auto& s) { s.SetU8(0x0238, 24); }},
      {"minute 60", [](auto& s) { s.SetU8(0x0239, 60); }},
      {"second 60", [](auto& s) { s.SetU8(0x023A, 60); }},
      {"day 367", [](auto& s) { s.SetU16(0x023E, 367); }},
      {"a zone a day and a minute away", [](auto& s) { s.SetS16(0x0246, 1441); }},
  };
  for (const Case& c : cases) {
    m_space = sim::OffsetSpace();
    m_space.SetU32(0x3304, 0x34550007);
    m_space.SetU32(0x3308, 0xFADE0007);
    SetSimClock(2004, 70, 10, 0, 0, 0);
    m_space.SetDouble(0x30C0, 2400);
    c.set(m_space);
    hookCalls = 0;
    SimSample sample = testing::DistinctiveSample();
    EXPECT_FALSE(m_reader.ReadSimSample(sample)) << c.name;
    EXPECT_EQ(sample, testing::DistinctiveSample()) << c.name << ": nothing changed";
    EXPECT_EQ(hookCalls, 0) << c.name;
  }
  // What real aircraft show at the edges is read.
  const Case edges[] = {
      {"Dead Sea shore", [](auto& s) { s.SetS64(0x0570, static_cast<std::int64_t>(-1400 / 3.2768 * 4294967296.0)); }},
      {"Concorde at cruise", [](auto& s) { s.SetS32(0x02B4, static_cast<std::int32_t>(1200 * 33714.631081984)); }},
      {"150,000 ft", [](auto& s) { s.SetS64(0x0570, static_cast<std::int64_t>(150000 / 3.2768 * 4294967296.0)); }},
      {"the heaviest aircraft", [](auto& s) { s.SetDouble(0x30C0, 1411000); }},
      {"at the pole, rate 128", [](auto& s) { s.SetS64(0x0560, 477302101697422LL * 90), s.SetS16(0x0C1A, 32767); }},
      {"31 December of a leap year", [](auto& s) { s.SetU16(0x023E, 366), s.SetU8(0x0238, 23), s.SetU8(0x0239, 59); }},
      {"sinking backwards", [](auto& s) { s.SetS32(0x02C8, -20000), s.SetS32(0x02BC, -5 * 128); }},
  };
  for (const Case& c : edges) {
    m_space = sim::OffsetSpace();
    SetSimClock(2004, 70, 10, 0, 0, 0);
    c.set(m_space);
    m_reader.ClockWasSet();  // the cases' dates go back and forth
    SimSample sample;
    EXPECT_TRUE(m_reader.ReadSimSample(sample)) << c.name;
  }
}

TEST_F(SampleLimitsTest, AClockThatJumpsBackMoreThanADayIsRefusedOnce) {
  SimSample sample;
  SetSimClock(2004, 70, 12, 0, 0, 0);
  ASSERT_TRUE(m_reader.ReadSimSample(sample));
  const SimSample taken = sample;
  // 400 days back: a validated log would have landed before it took off.
  SetSimClock(2003, 35, 12, 0, 0, 0);
  EXPECT_FALSE(m_reader.ReadSimSample(sample));
  EXPECT_EQ(sample, taken);
  // Refused once: the simulator's new time is its time from then on.
  EXPECT_TRUE(m_reader.ReadSimSample(sample));
  EXPECT_EQ(sample.SimLocalTime, MakeDateTime(2003, 2, 4, 12));

  // A day back at most is a clock set back within its day, as the time-only sync does
  // (23:50 to 00:10 of the same day), or a move into a zone further west.
  SetSimClock(2004, 70, 23, 50, 0, 0);
  m_reader.ClockWasSet();
  ASSERT_TRUE(m_reader.ReadSimSample(sample));
  SetSimClock(2004, 70, 0, 10, 0, 0);
  EXPECT_TRUE(m_reader.ReadSimSample(sample));
  SetSimClock(2004, 69, 0, 9, 0, 0);
  EXPECT_FALSE(m_reader.ReadSimSample(sample)) << "a day and a minute back";
  // Once the program set the clock itself, however far back, the next clock is taken.
  SetSimClock(2001, 1, 0, 0, 0, 0);
  m_reader.ClockWasSet();
  EXPECT_TRUE(m_reader.ReadSimSample(sample));
}

TEST_F(SampleLimitsTest, AWindNoWeatherHasCountsAsAFailedWindRead) {
  m_space.SetS32(0x0580, 1 << 30);
  m_space.SetS16(0x0E92, -16384);
  for (const std::int16_t speed : {std::int16_t{-1}, std::int16_t{1001}, std::numeric_limits<std::int16_t>::max()}) {
    m_space.SetS16(0x0E90, speed);
    double heading = 7;
    double direction = 7;
    double windSpeed = 7;
    EXPECT_FALSE(m_reader.ReadSimWind(heading, direction, windSpeed)) << speed;
    EXPECT_EQ(windSpeed, 7) << speed;
    SimSample sample;
    sample.Ias = 120;
    m_reader.UpdateWindComponent(sample);
    EXPECT_EQ(sample.WindComponent, HeadTailWind(0, 0, 0, 120)) << speed << ": calm";
  }
}

}  // namespace
}  // namespace quilvane
