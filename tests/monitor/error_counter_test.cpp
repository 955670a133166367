/*
 * These tests check the ErrorCounter over a recording log, a manual clock and a locale. Each test
 * drives CountErrors or RaiseError with lamp colours and sample fields. It then checks the lines
 * written and the leg's ER_ fields. Cycle moves the clock one second before each count, so a
 * spell's duration equals its number of red cycles.
 */
#include "monitor/error_counter.h"

#include <gtest/gtest.h>

#include "recording_log.h"

namespace quilvane::testing {
namespace {

class ErrorCounterTest : public ::testing::Test {
 protected:
  // m_log, m_clock and m_locale are declared before m_errors, so they are built before it receives
  // them.
  ErrorCounterTest() : m_errors(m_log, m_clock, m_locale) {
    m_sample.SimRate = 1.0;
    m_sample.AircraftTitle = "Piper Cub";
    m_sample.AircraftCounter = 2;
    for (LampView& lamp : m_view.lblEState) {
      lamp.color = kColorGreen;
    }
    // The reset happens after every lamp is set green, so each test starts with no open error.
    m_errors.ResetErrorCounter(m_view);
  }

  // One cycle with the slew lamp in `color`, one second after the last.
  void Cycle(std::uint32_t slewColor) {
    m_clock.AdvanceSeconds(1);
    // Index 3 is the lamp logged as "Slew off".
    m_view.lblEState[3].color = slewColor;
    m_errors.CountErrors(m_view, m_sample, m_leg);
  }

  int Heads(const std::string& prefix) const {
    int count = 0;
    for (const std::string& line : m_log.errorLines) {
      count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
  }

  FormatLocale m_locale;
  ManualClock m_clock{38000.5};
  RecordingLog m_log;
  ErrorCounter m_errors;
  MainView m_view;
  SimSample m_sample;
  LegRecord m_leg;
};

// Ten red cycles log NEW once, at the first. The green eleventh cycle resolves it after 10
// one-second steps.
TEST_F(ErrorCounterTest, ARedSpellCountsOnceAndResolvesWithItsDuration) {
  for (int i = 0; i < 10; ++i) {
    Cycle(kColorRed);
  }
  EXPECT_EQ(Heads("ERROR NEW:      [Slew off]"), 1);
  EXPECT_EQ(m_leg.ER_ErrorCount, 1);
  Cycle(kColorGreen);
  ASSERT_EQ(Heads("ERROR RESOLVED: [Slew off] (Duration 00:00:10)"), 1);
  // Ten lines are two entries of five lines each: head, AT, STATE, AIRCRAFT and a blank line.
  EXPECT_EQ(m_log.errorLines.size(), 10u);
  EXPECT_EQ(m_log.errorLines[1].substr(0, 16), "      AT        ");
  EXPECT_EQ(m_log.errorLines[2], "      STATE     ");
  EXPECT_EQ(m_log.errorLines[3], "      AIRCRAFT  Piper Cub / Counter 2");
  EXPECT_EQ(m_log.errorLines[4], " ");
  EXPECT_EQ(m_log.systemLines, m_log.errorLines) << "every error line also stands in the system log";
}

// A yellow cycle inside a red spell does not close it, so one spell gives one NEW and one
// RESOLVED.
TEST_F(ErrorCounterTest, RedYellowRedGreenIsOneError) {
  Cycle(kColorRed);
  Cycle(kColorYellow);
  Cycle(kColorRed);
  Cycle(kColorGreen);
  EXPECT_EQ(Heads("ERROR NEW:"), 1);
  EXPECT_EQ(Heads("ERROR RESOLVED:"), 1);
  EXPECT_EQ(m_leg.ER_ErrorCount, 1);
}

// Lamp 4 is the rate lamp. The clock never moves here, so each resolution lasts 00:00:00. Rate 2,
// then 4, then back to 1 with a green lamp gives three NEW and three RESOLVED lines and a count of
// 3. The last RESOLVED stands five lines from the end, so one more entry follows it.
TEST_F(ErrorCounterTest, RateChanges) {
  m_view.lblEState[4].color = kColorRed;
  m_sample.SimRate = 2;
  m_errors.CountErrors(m_view, m_sample, m_leg);
  EXPECT_EQ(m_leg.ER_ErrorCount, 1);
  m_sample.SimRate = 4;
  m_errors.CountErrors(m_view, m_sample, m_leg);
  EXPECT_EQ(m_leg.ER_ErrorCount, 2);
  EXPECT_EQ(Heads("ERROR RESOLVED: [Rate 1x]"), 1);
  m_sample.SimRate = 1;
  m_view.lblEState[4].color = kColorGreen;
  m_errors.CountErrors(m_view, m_sample, m_leg);
  EXPECT_EQ(m_leg.ER_ErrorCount, 3);
  EXPECT_EQ(Heads("ERROR NEW:      [Rate 1x]"), 3);
  EXPECT_EQ(Heads("ERROR RESOLVED: [Rate 1x]"), 3);
  EXPECT_EQ(m_log.errorLines[m_log.errorLines.size() - 5], "ERROR RESOLVED: [Rate 1x] (Duration 00:00:00)");
}

TEST_F(ErrorCounterTest, DurationsShowTheTimeOfDayPart) {
  Cycle(kColorRed);
  // 25 h − 1 s plus Cycle's one second is exactly 25 h. The duration shows only the time-of-day
  // part, 01:00:00.
  m_clock.AdvanceSeconds(25 * 3600 - 1);
  Cycle(kColorGreen);
  EXPECT_EQ(Heads("ERROR RESOLVED: [Slew off] (Duration 01:00:00)"), 1);
}

// Overspeed seconds add PcTimer − PrevPcTimer only from the second overspeed cycle: first 0, then
// 102.5 − 100 = 2.5, and nothing once Overspeed is false.
TEST_F(ErrorCounterTest, OverspeedTimeAddsUpFromTheSecondCycle) {
  m_sample.Overspeed = true;
  m_sample.PrevPcTimer = 0;
  m_sample.PcTimer = 100;
  m_errors.CountErrors(m_view, m_sample, m_leg);
  EXPECT_EQ(m_leg.ER_OverspeedSecs, 0);
  m_sample.PrevPcTimer = 100;
  m_sample.PcTimer = 102.5;
  m_errors.CountErrors(m_view, m_sample, m_leg);
  EXPECT_DOUBLE_EQ(m_leg.ER_OverspeedSecs, 2.5);
  m_sample.Overspeed = false;
  m_sample.PrevPcTimer = 102.5;
  m_sample.PcTimer = 110;
  m_errors.CountErrors(m_view, m_sample, m_leg);
  EXPECT_DOUBLE_EQ(m_leg.ER_OverspeedSecs, 2.5);
  EXPECT_EQ(m_leg.ER_ErrorCount, 0) << "overspeed is a yellow warning, not an error";
}

TEST_F(ErrorCounterTest, OneOffEntriesCountNothingAndIndexSevenNeverSpeaks) {
  // RaiseError writes a five-line one-off entry and leaves ER_ErrorCount alone.
  m_errors.RaiseError("Realism-Settings are not valid!", m_sample);
  EXPECT_EQ(m_log.errorLines.size(), 5u);
  EXPECT_EQ(m_log.errorLines[0], "ERROR:          Realism-Settings are not valid!");
  EXPECT_EQ(m_leg.ER_ErrorCount, 0);
  for (LampView& lamp : m_view.lblEState) {
    lamp.color = kColorRed;
  }
  // The rate lamp is kept green, so its caption is not counted. The remaining red lamps with a
  // caption give the count of 7.
  m_view.lblEState[4].color = kColorGreen;
  m_errors.CountErrors(m_view, m_sample, m_leg);
  // Seven red lamps with a caption; the gap at index 7 is no lamp at all, and the rate is unchanged.
  EXPECT_EQ(m_leg.ER_ErrorCount, 7);
  EXPECT_EQ(m_errors.Conditions()[7].Name, "");
  EXPECT_EQ(Heads("ERROR NEW:      []"), 0);
}

TEST_F(ErrorCounterTest, TheTotalSaturates) {
  // 32766 plus one spell reaches 32767, the largest 16-bit signed value. A later spell leaves it
  // there.
  m_leg.ER_ErrorCount = 32766;
  Cycle(kColorRed);
  EXPECT_EQ(m_leg.ER_ErrorCount, 32767);
  Cycle(kColorGreen);
  Cycle(kColorRed);
  EXPECT_EQ(m_leg.ER_ErrorCount, 32767);
}

}  // namespace
}  // namespace quilvane::testing
