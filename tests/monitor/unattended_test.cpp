// The pieces of an unattended run: modal moments answered by default and logged,
// the leg button pressed when it offers the baton, the reports watched.
#include <gtest/gtest.h>

#include "monitor/auto_answer.h"
#include "monitor/auto_baton.h"
#include "recording_log.h"
#include "support/fake_user_interface.h"

namespace quilvane::testing {
namespace {

// The wrapper answers each modal call itself from the default it is given: DefaultButton::No gives
// false, Yes gives true, and an input box returns its default text. It logs one "Unattended:" line
// per call, in call order. The two line breaks in the message show as two spaces in the logged
// text.
TEST(AutoAnswerTest, ModalMomentsAreLoggedAndAnsweredWithTheirDefault) {
  FakeUserInterface inner;
  RecordingLog log;
  AutoAnswerUserInterface ui(inner, log);
  EXPECT_FALSE(ui.AskYesNo("Really abort?", kApplicationTitle, MessageIcon::None, DefaultButton::No));
  EXPECT_TRUE(ui.AskYesNo("Import?", kApplicationTitle, MessageIcon::Question, DefaultButton::Yes));
  ui.ShowMessage("Cannot connect FSUIPC.\r\n\r\nMessage: none", kApplicationTitle, MessageIcon::Critical);
  EXPECT_EQ(ui.InputBox("Airport list?", kApplicationTitle, "airports.txt"), "airports.txt");
  ui.OpenWithViewer("/tmp/flight.txt");
  // The fake behind the wrapper keeps whatever reaches it, so these empty lists show that no
  // dialog, message or viewer got through.
  EXPECT_TRUE(inner.questions.empty()) << "nobody was asked";
  EXPECT_TRUE(inner.messages.empty());
  EXPECT_TRUE(inner.opened.empty());
  const std::vector<std::string> expected = {
      "Unattended: question \"Really abort?\" answered No",
      "Unattended: question \"Import?\" answered Yes",
      "Unattended: message \"Cannot connect FSUIPC.  Message: none\" answered OK",
      "Unattended: input \"Airport list?\" answered \"airports.txt\"",
      "Unattended: not opening /tmp/flight.txt",
  };
  EXPECT_EQ(log.systemLines, expected);

  // The rest still reaches the window.
  ui.ProcessPendingEvents();
  ui.Beep();
  // Calls that need no answer go on to the inner fake, which counts each call once.
  EXPECT_EQ(inner.pendingEventRuns, 1);
  EXPECT_EQ(inner.beeps, 1);
}

// A warning is given only by its number and, like the modal calls, just leaves one logged line
// carrying that number.
TEST(AutoAnswerTest, WarningsAreLogged) {
  RecordingLog log;
  AutoAnswerWarnings warnings(log);
  warnings.ShowWarning(3);
  ASSERT_EQ(log.systemLines.size(), 1u);
  EXPECT_EQ(log.systemLines[0], "Unattended: warning 3 answered OK");
}

// One row of the parameter table: the start button's caption and state, and whether the hand
// should press it.
struct PressCase {
  const char* caption;
  bool visible;
  bool enabled;
  bool press;
};

class AutoBatonTest : public ::testing::TestWithParam<PressCase> {};

// A press needs a baton caption on a button that is both visible and enabled. Passing true stands
// for a flown leg, so the END caption is pressed here too.
TEST_P(AutoBatonTest, PressesTheBatonCaptionsOnlyWhenClickable) {
  const AutoBaton hand;
  MainView view;
  view.cmdStart.caption = GetParam().caption;
  view.cmdStart.visible = GetParam().visible;
  view.cmdStart.enabled = GetParam().enabled;
  EXPECT_EQ(hand.WantsPress(view, true), GetParam().press);
}

// The first two rows are the captions that get pressed. Rows three and four show that a disabled
// or hidden button blocks the press. The last three captions are never pressed, even when
// clickable.
INSTANTIATE_TEST_SUITE_P(Captions, AutoBatonTest,
                         ::testing::Values(PressCase{"I have the baton, BEGIN", true, true, true},
                                           PressCase{"Baton is free, END", true, true, true},
                                           PressCase{"I have the baton, BEGIN", true, false, false},
                                           PressCase{"Baton is free, END", false, true, false},
                                           PressCase{"Landed!", true, true, false},
                                           PressCase{"Waiting for on-ground ...", true, true, false},
                                           PressCase{"Baton dropped", true, true, false}));

// The second argument decides whether END is pressed. With false, BEGIN is still pressed but END
// is not, so a stop on the ground leaves the leg open; the same END caption with true is pressed.
TEST(AutoBatonTest, AStopAtTheHoldingPointDoesNotEndTheLeg) {
  const AutoBaton hand;
  MainView view;
  view.cmdStart.caption = "I have the baton, BEGIN";
  EXPECT_TRUE(hand.WantsPress(view, false));
  // Taxied out and stopped to line up: the ground rules hold, the leg reads as landed.
  view.cmdStart.caption = "Baton is free, END";
  EXPECT_FALSE(hand.WantsPress(view, false));
  // Flown and landed.
  EXPECT_TRUE(hand.WantsPress(view, true));
}

// The summary image result follows imageWritten and the flight log always succeeds, so the watch
// can see both outcomes without touching any file.
class NoReports final : public LegReporter {
 public:
  ReportFile BuildSummaryImage(const FinishedLeg&) override { return {"image.jpg", imageWritten, {}}; }
  ReportFile WriteFlightLog(const FinishedLeg&) override { return {"flight.txt", true, {}}; }
  bool imageWritten = true;
};

// The watch counts a report as written only when the flight log is written, and calls its callback
// then; an image not written adds one failure. Trace: the first pair gives written 1, failed 0 and
// one call, and the second pair, with the image failing, gives written 2, failed 1.
TEST(ReportWatchTest, SaysWhenTheFlightLogIsWrittenAndCountsFilesNotWritten) {
  NoReports inner;
  int calls = 0;
  ReportWatch watch(inner, [&calls] { ++calls; });
  const FinishedLeg leg;
  EXPECT_EQ(watch.BuildSummaryImage(leg).path, "image.jpg");
  EXPECT_EQ(watch.ReportsWritten(), 0) << "the image alone is not the report";
  EXPECT_EQ(watch.WriteFlightLog(leg).path, "flight.txt");
  EXPECT_EQ(watch.ReportsWritten(), 1);
  EXPECT_EQ(watch.ReportsFailed(), 0);
  EXPECT_EQ(calls, 1);
  inner.imageWritten = false;
  watch.BuildSummaryImage(leg);
  watch.WriteFlightLog(leg);
  EXPECT_EQ(watch.ReportsWritten(), 2);
  EXPECT_EQ(watch.ReportsFailed(), 1) << "the run ends with a failure status";
}

}  // namespace
}  // namespace quilvane::testing
