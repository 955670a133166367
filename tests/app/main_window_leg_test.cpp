// A whole leg on the real main window: the pilot's clicks, the captions, the
// frames, the lamps and the status rows as they are painted.
#include <QTest>
#include <algorithm>

#include "main_window_fixture.h"

namespace quilvane::testing {
namespace {

using MainWindowLegTest = MainWindowFixture;

TEST_F(MainWindowLegTest, AWholeLegAsThePilotSeesIt) {
  OpenWindow();
  // Only the first eleven characters are compared, so any version text after "Quilvane v." still
  // passes.
  EXPECT_EQ(m_window->windowTitle().left(11), "Quilvane v.");
  // The fixture's link is up at opening, so the connect button and the not-connected label stay
  // hidden and the location frame shows.
  EXPECT_FALSE(Shows("cmdConnect"));
  EXPECT_FALSE(Shows("lblNotConnect"));
  EXPECT_TRUE(Shows("fraLocation"));

  // Still rolling: the leg cannot begin.
  aircraft.groundSpeedKnots = 6;
  // At 6 knots the "GS<5kts" lamp, index 1, is red while the on-ground lamp, index 0, stays green,
  // and the start button is disabled behind its waiting caption.
  Tick();
  EXPECT_EQ(Caption("cmdStart"), "Waiting for on-ground ...");
  EXPECT_FALSE(Find<QPushButton>("cmdStart")->isEnabled());
  EXPECT_EQ(LampColor("lblGState_1"), kColorRed) << "GS<5kts";
  EXPECT_EQ(LampColor("lblGState_0"), kColorGreen) << "On-Ground";

  // At a standstill the speed lamp turns green and the leg can begin; the ground frame shows, and
  // both clock buttons work before the leg.
  aircraft.groundSpeedKnots = 0;
  Tick();
  EXPECT_EQ(Caption("cmdStart"), "I have the baton, BEGIN");
  EXPECT_EQ(LampColor("lblGState_1"), kColorGreen);
  EXPECT_TRUE(Shows("fraGround"));
  EXPECT_FALSE(Shows("fraEnroute"));
  EXPECT_TRUE(Find<QPushButton>("cmdSet_0")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("cmdSet_1")->isEnabled());
  // The status rows: where, what, and the time.
  EXPECT_NE(Find<QLabel>("lblStat_0")->text().indexOf("(LSZH/"), -1) << Find<QLabel>("lblStat_0")->text().toStdString();
  // Row 1 is the aircraft title with the engine type in brackets, and row 3 is the fixture's
  // simulator clock, 10 March 2004, written day first.
  EXPECT_EQ(Find<QLabel>("lblStat_1")->text(), "Cessna Skyhawk 172SP (piston)");
  EXPECT_EQ(Find<QLabel>("lblStat_3")->text(), "10/03/2004 09:00:02");
  EXPECT_EQ(Find<QLabel>("lblStat_5")->text(), "") << "no baton yet";

  // BEGIN takes the baton: the caption turns to the ready text, the abort button appears, and the
  // error row starts at zero errors and 0.0 seconds of overspeed.
  Click("cmdStart");
  EXPECT_EQ(Caption("cmdStart"), "On ground, ready for flight");
  EXPECT_TRUE(Shows("cmdAbort"));
  EXPECT_EQ(Caption("cmdAbort"), "ABORT LEG");
  EXPECT_FALSE(Find<QPushButton>("cmdSet_0")->isEnabled()) << "the clock is set before the leg only";
  EXPECT_EQ(Find<QLabel>("lblStat_6")->text(), "0, Overspeed: 0.0 sec.");

  // Take-off roll: 5 knots is the take-off, and the en-route panel takes the place.
  aircraft.groundSpeedKnots = 5.00002;
  // 5.00002 lies a hair above 5 knots, and this single tick already switches the caption to
  // "En-Route..." and swaps the ground frame for the en-route frame.
  Tick();
  EXPECT_EQ(Caption("cmdStart"), "En-Route...");
  EXPECT_FALSE(Shows("fraGround"));
  EXPECT_TRUE(Shows("fraEnroute"));
  // Airborne values: 90 knots over the ground, 85 indicated, 1500 feet.
  aircraft.onGround = false;
  aircraft.groundSpeedKnots = 90;
  aircraft.indicatedKnots = 85;
  aircraft.altitudeFeet = 1500;
  // The first tick records 90 knots as the maximum, and only the second tick paints it in row 2.
  Tick();
  Tick();  // the rows show the maxima as they stood when the cycle began
  // Each listed lamp must be green with these values, and the lamp's name goes into the failure
  // message.
  for (const char* lamp :
       {"lblEState_0", "lblEState_2", "lblEState_3", "lblEState_4", "lblEState_5", "lblEState_6", "lblEState_8"}) {
    EXPECT_EQ(LampColor(lamp), kColorGreen) << lamp;
  }
  // The window must hold no QLabel by this name, so adding a lamp at index 7 fails here.
  EXPECT_EQ(m_window->findChild<QLabel*>("lblEState_7"), nullptr) << "en-route index 7 has no lamp";
  // Row 2 carries the maximum ground speed as "max GS: 90kts" and wraps onto a second line.
  EXPECT_NE(Find<QLabel>("lblStat_2")->text().indexOf("max GS: 90kts"), -1);
  EXPECT_NE(Find<QLabel>("lblStat_2")->text().indexOf("\n"), -1) << "the maxima take two lines";

  // Landing and roll-out.
  aircraft.onGround = true;
  // A touchdown at 3 knots, below the 5-knot mark, on the ground.
  aircraft.groundSpeedKnots = 3;
  aircraft.indicatedKnots = 3;
  // The first tick after touchdown shows "Landed!"; the second frees the baton, brings back the
  // ground frame and hides the abort button.
  Tick();
  EXPECT_EQ(Caption("cmdStart"), "Landed!");
  Tick();
  EXPECT_EQ(Caption("cmdStart"), "Baton is free, END");
  EXPECT_TRUE(Shows("fraGround"));
  EXPECT_FALSE(Shows("fraEnroute"));
  EXPECT_FALSE(Shows("cmdAbort"));

  // END drops the baton: the start button is disabled, abort turns into RESET, and the fixture's
  // reporter has received exactly one leg.
  Click("cmdStart");
  EXPECT_EQ(Caption("cmdStart"), "Baton dropped");
  EXPECT_FALSE(Find<QPushButton>("cmdStart")->isEnabled());
  EXPECT_EQ(Caption("cmdAbort"), "RESET");
  // This is an ASSERT so that legs[0] below is never read from an empty list.
  ASSERT_EQ(m_reporter.legs.size(), 1u);
  EXPECT_TRUE(m_reporter.legs[0].SU_Valid);
  EXPECT_NE(Find<QLabel>("lblStat_5")->text().indexOf(", Dropped:"), -1);

  // RESET brings back BEGIN; the two log lines are searched over the whole system log, so their
  // order is not checked.
  Click("cmdAbort");
  EXPECT_EQ(Caption("cmdStart"), "I have the baton, BEGIN");
  EXPECT_FALSE(Shows("cmdAbort"));
  const auto lines = SystemLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Starting leg, on-ground"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Finished leg, on-ground"), lines.end());
}

// One tick and BEGIN bring up the abort button; the fixture's m_ui answers the question with
// whatever yesNoAnswer holds.
TEST_F(MainWindowLegTest, AbortAsksWithNoAsTheDefault) {
  OpenWindow();
  Tick();
  Click("cmdStart");
  m_ui.yesNoAnswer = false;
  Click("cmdAbort");
  // Exactly one question is asked, its default is No, and answering No leaves the leg running.
  ASSERT_EQ(m_ui.askedQuestions.size(), 1u);
  EXPECT_EQ(m_ui.askedQuestions[0].text, "Really abort?");
  EXPECT_EQ(m_ui.askedQuestions[0].defaultButton, DefaultButton::No);
  EXPECT_EQ(Caption("cmdAbort"), "ABORT LEG") << "No keeps the leg";
  m_ui.yesNoAnswer = true;
  // With Yes the leg ends, is still handed to the reporter once, and the window returns to BEGIN.
  Click("cmdAbort");
  EXPECT_EQ(m_reporter.legs.size(), 1u);
  EXPECT_EQ(Caption("cmdStart"), "I have the baton, BEGIN");
}

TEST_F(MainWindowLegTest, KeyLockHoldsAbortAndCloseUntilReleasedWithYes) {
  OpenWindow();
  Tick();
  auto* keyLock = Find<QPushButton>("cmdKeyLock");
  // The reference colour is one pixel at mid-width, three rows down, of a grab of the button taken
  // before locking.
  const QColor normal = keyLock->grab().toImage().pixelColor(keyLock->width() / 2, 3);
  Click("cmdKeyLock");
  EXPECT_TRUE(m_ui.questions.empty()) << "locking asks nothing";
  // Locking disables the settings button, and the same pixel must turn to 0xFFFF80.
  EXPECT_FALSE(Find<QPushButton>("cmdSettings")->isEnabled());
  const QColor locked = keyLock->grab().toImage().pixelColor(keyLock->width() / 2, 3);
  EXPECT_EQ(locked, QColor(0xFF, 0xFF, 0x80)) << "8454143 while locked, was " << locked.name().toStdString();

  // The close box is refused with a message; the window stays.
  m_window->close();
  EXPECT_TRUE(m_window->isVisible());
  ASSERT_FALSE(m_ui.messages.empty());
  EXPECT_EQ(m_ui.messages.back().text, "Can't close - KeyLock is active!");
  EXPECT_EQ(m_ui.messages.back().icon, MessageIcon::Critical);

  // The first release click is answered No: the question has the question icon and a No default,
  // and the lock holds.
  m_ui.yesNoAnswer = false;
  Click("cmdKeyLock");
  EXPECT_EQ(m_ui.askedQuestions.back().text, "Release keylock?");
  EXPECT_EQ(m_ui.askedQuestions.back().icon, MessageIcon::Question);
  EXPECT_EQ(m_ui.askedQuestions.back().defaultButton, DefaultButton::No);
  EXPECT_FALSE(Find<QPushButton>("cmdSettings")->isEnabled()) << "No keeps the lock";

  // Answering Yes releases the lock, enables settings and brings the pixel back to its pre-lock
  // colour.
  m_ui.yesNoAnswer = true;
  Click("cmdKeyLock");
  EXPECT_TRUE(Find<QPushButton>("cmdSettings")->isEnabled());
  EXPECT_EQ(keyLock->grab().toImage().pixelColor(keyLock->width() / 2, 3), normal);

  bool asked = false;
  // The lambda holds asked by reference, and clicking settings must emit settingsRequested.
  QObject::connect(m_window.get(), &frmMain::settingsRequested, [&asked] { asked = true; });
  Click("cmdSettings");
  EXPECT_TRUE(asked);

  // Unlocked, close succeeds, and the closing line is the last one in the system log.
  m_window->close();
  EXPECT_FALSE(m_window->isVisible());
  const auto lines = SystemLogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Quilvane.EXE closed.");
}

TEST_F(MainWindowLegTest, ClockButtonsSetTheSimulatorClock) {
  OpenWindow();
  Tick();
  // Ten minutes off: the simulator's UTC follows the PC's (09:00 UTC) at the click.
  aircraft.localTime = MakeDateTime(2004, 3, 10, 10, 10, 0);
  // PublishState writes the changed aircraft into m_space, where the window reads it when the
  // button is clicked.
  sim::PublishState(aircraft, m_space);
  Click("cmdSet_0");
  // cmdSet_0 removes the ten minutes and keeps the hour between local time and UTC; the tolerance
  // is 1/86400, one second if times are counted in days.
  EXPECT_NEAR(aircraft.localTime, MakeDateTime(2004, 3, 10, 10, 0, 0), 1.0 / 86400);
  aircraft.localTime = MakeDateTime(2004, 3, 12, 10, 0, 0);
  sim::PublishState(aircraft, m_space);
  // cmdSet_1 also corrects the date, from the 12th back to the 10th; the later second and the
  // two-second tolerance leave room for the clock moving between clicks.
  Click("cmdSet_1");
  EXPECT_NEAR(aircraft.localTime, MakeDateTime(2004, 3, 10, 10, 0, 1), 2.0 / 86400) << "with the date";
}

}  // namespace
}  // namespace quilvane::testing
