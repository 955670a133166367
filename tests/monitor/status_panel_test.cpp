/*
 * Checks the texts that UpdateStatusPanel writes into a MainView's lblStat rows from a sample, the
 * running figures and the leg record, in several leg states and with the window reduced or not.
 * One view, sample, figures and leg are changed step by step, so each block builds on the one
 * before. The same call also colours the readiness lamps.
 */
#include "monitor/status_panel.h"

#include <gtest/gtest.h>

#include "util/date_time.h"

namespace quilvane::testing {
namespace {

TEST(StatusPanel, Rows) {
  MainView view;
  SimSample s;
  s.Latitude = 47.458;
  s.Longitude = 8.548;
  s.Altitude = 1416;
  s.AircraftTitle = "Cessna";
  s.EngineType = 5;
  s.SimRate = 1.0;
  s.PcUtcTime = MakeDateTime(2005, 2, 7, 10, 54, 38);
  StatusFigures figures;
  figures.maxGroundSpeed = 404.5;
  figures.maxIas = 300.4;
  figures.maxAltitude = 30082;
  figures.cycleDurationSum = 2.5;
  figures.cycleCount = 10;
  figures.timerInterval = 1000;
  figures.legState = EnRoute;
  LegRecord leg;
  // The baton was taken 25 hours before the sample: the Got time reads 09:54:38, and the elapsed
  // time wraps past a day to 01:00:00.
  leg.BatonGotUtc = s.PcUtcTime - 25.0 / 24;
  leg.ER_OverspeedSecs = 12.25;
  const FormatLocale locale;
  UpdateStatusPanel(s, true, figures, leg, view, locale);
  EXPECT_EQ(view.lblStat[0], "N47\xC2\xB0 27.5' / E8\xC2\xB0 32.9' at 1416ft");
  EXPECT_EQ(view.lblStat[1], "Cessna (turboprop)");
  // The maxima are rounded to whole numbers, 404.5 to 405 and 300.4 to 300.
  EXPECT_EQ(view.lblStat[2], "max GS: 405kts / max IAS: 300kts\r\nmax Alt: 30082ft");
  EXPECT_EQ(view.lblStat[3], "07/02/2005 10:54:38");
  // Worked numbers: 2.5 s over 10 cycles is 250 ms per cycle, which is 25% of the 1000 timer
  // interval.
  EXPECT_EQ(view.lblStat[4], "250ms / 25%");
  EXPECT_EQ(view.lblStat[5], "Got:09:54:38 UTC, Time:01:00:00") << "25 hours show as 01:00:00";
  EXPECT_EQ(view.lblStat[6], "0, Overspeed: 12.3 sec.");
  EXPECT_FALSE(view.lblStat6DarkRed);

  // Once landed, the touchdown joins the maxima.
  leg.TD_Seen = true;
  leg.TD_FeetPerMinute = -420;
  leg.TD_PeakG = 1.42;
  UpdateStatusPanel(s, true, figures, leg, view, locale);
  EXPECT_EQ(view.lblStat[2], "max GS: 405kts / max IAS: 300kts\r\nmax Alt: 30082ft") << "not while en route";
  // The touchdown text is appended only in the Landed and Dropped states, and not while the leg is
  // en route.
  for (const std::int16_t landed : {std::int16_t{Landed}, std::int16_t{Dropped}}) {
    figures.legState = landed;
    UpdateStatusPanel(s, true, figures, leg, view, locale);
    EXPECT_EQ(view.lblStat[2],
              "max GS: 405kts / max IAS: 300kts\r\nmax Alt: 30082ft, landed -420 fpm, 1.42 G, 0 bounces");
  }
  figures.legState = EnRoute;
  EXPECT_TRUE(s.OnGroundReady == false && view.fraGroundColor == kColorRed) << "the lamps are coloured too";

  // An airport in view, an unknown engine type, an error, the baton dropped.
  s.NearAirportFound = true;
  s.NearAirportIdent = "LSZH";
  s.NearAirportDistance = 0.04;
  s.EngineType = 6;
  leg.ER_ErrorCount = 1;
  leg.BatonDroppedUtc = s.PcUtcTime;
  figures.legState = Dropped;
  figures.cycleCount = 0;
  UpdateStatusPanel(s, true, figures, leg, view, locale);
  EXPECT_EQ(view.lblStat[0], "N47\xC2\xB0 27.5' / E8\xC2\xB0 32.9' at 1416ft (LSZH/0.0nm)");
  EXPECT_EQ(view.lblStat[1], "Cessna");
  // With a cycle count of 0 the row is left as it was, instead of dividing by zero.
  EXPECT_EQ(view.lblStat[4], "250ms / 25%") << "no cycle in the window: the row keeps its text";
  EXPECT_EQ(view.lblStat[5], "Got:09:54:38 UTC, Dropped:10:54:38");
  EXPECT_TRUE(view.lblStat6DarkRed);

  // Waiting empties the baton rows; a reduced window keeps every row.
  figures.legState = Waiting;
  // Called with false in Waiting, rows 5 and 6 keep their text; called with true, they are
  // emptied.
  UpdateStatusPanel(s, false, figures, leg, view, locale);
  EXPECT_EQ(view.lblStat[5], "Got:09:54:38 UTC, Dropped:10:54:38");
  UpdateStatusPanel(s, true, figures, leg, view, locale);
  EXPECT_EQ(view.lblStat[5], "");
  EXPECT_EQ(view.lblStat[6], "");
}

}  // namespace
}  // namespace quilvane::testing
