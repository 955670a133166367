/*
 * Tests the warning texts and WarningCenter, which shows a warning through a WarningDialog only
 * while that kind's switch in Settings is on. A WarningModel holds the caption, the text and a
 * don't-show box that opens unticked. Ok() with the box ticked turns the switch off and calls the
 * center's save callback, while Escape() never does. ScriptedDialog stands in for the window and
 * answers from a queue. The center's Facts supply the version and the file error that kinds 1 and
 * 4 quote.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "monitor/main_view.h"
#include "settings/settings.h"
#include "settings/warning_center.h"
#include "settings/warning_dialog.h"
#include "settings/warning_texts.h"

namespace quilvane {
namespace {

// A dialog whose pilot answers from a script: tick the box or not, then OK or Esc.
class ScriptedDialog final : public WarningDialog {
 public:
  // One scripted response: whether to tick the don't-show box, and whether to close with OK or
  // Esc.
  struct Answer {
    bool tick;
    bool ok;  // false: Esc
  };
  // Records the caption and text, then takes the next queued answer, or an unticked OK when the
  // queue is empty. It sets the box and closes the model.
  void Run(WarningModel& model) override {
    shown.push_back(model.Caption());
    texts.push_back(model.Text());
    EXPECT_FALSE(model.DontShowChecked()) << "the box opens unticked";
    const Answer answer = answers.empty() ? Answer{false, true} : answers.front();
    if (!answers.empty()) {
      answers.erase(answers.begin());
    }
    model.SetDontShowChecked(answer.tick);
    answer.ok ? model.Ok() : model.Escape();
  }
  std::vector<Answer> answers;
  std::vector<std::string> shown;
  std::vector<std::string> texts;
};

class WarningTest : public ::testing::Test {
 protected:
  // All four switches start on, so every kind can be shown.
  WarningTest() {
    m_settings.WarnFsuipc = m_settings.WarnFs9Cfg = m_settings.WarnWeather = m_settings.WarnRealism = true;
  }
  Settings m_settings;
  ScriptedDialog m_dialog;
  int m_saves = 0;
  // The save callback only counts calls; the two facts return fixed strings for the version and
  // the file error.
  WarningCenter m_center{
      m_settings, m_dialog, [this] { ++m_saves; },
      WarningCenter::Facts{[] { return std::string("3.22"); },
                           [] { return std::string("Can't open 'C:\\FS9\\FS9.CFG' for reading: 53"); }}};
};

TEST_F(WarningTest, TitlesByKind) {
  EXPECT_EQ(WarningTitle(1), "FSUIPC-Version out of date");
  EXPECT_EQ(WarningTitle(2), "Possibly incorrect weather-settings");
  EXPECT_EQ(WarningTitle(3), "Possibly incorrect reality-settings");
  EXPECT_EQ(WarningTitle(4), "No access to FS9.CFG");
  // Kinds run from 1 to 4; any other kind gives an empty title.
  EXPECT_EQ(WarningTitle(5), "");
}

TEST_F(WarningTest, TextsWordForWord) {
  // Texts are compared in full, CRLF breaks included. Kind 1 embeds its version argument and ends
  // with the download page, and kind 4 embeds its error argument followed by a full stop.
  EXPECT_EQ(WarningText(1, "3.22", ""),
            std::string("You seem to be using FSUIPC v3.22. \r\n\r\nAs of this writing (08. Feb. 2004) FSUIPC v3.45 is "
                        "the current version and the only version supported by the author of FSUIPC.\r\n\r\nSome users "
                        "have reported problems using this program with older versions. These problems dissapeared "
                        "when they updated to the current FSUIPC. This warning is just for your information; if it "
                        "works, fine, if not, try the current version of FSUIPC (which you can get from ") +
                kInterfaceDownloadPage + ").");
  EXPECT_EQ(WarningText(2, "", ""),
            "Attention!\r\nYou Flight Simulator is not using Real Weather.\r\n\r\nPlease make sure the following "
            "settings are set:\r\n  * Download weather: either static or every 15 minutes\r\n  * Download winds "
            "aloft: checked\r\n  * Disable turbulence effects: unchecked\r\n\r\nPlease adjust these settings and "
            "RESTART your Flight Simulator. Thank you.");
  EXPECT_EQ(WarningText(3, "", ""),
            "Attention!\r\nYou Flight Simulator is not using the realism-settings which we require.\r\n\r\nPlease "
            "make sure the following settings are set:\r\n  * Detect crashes: checked\r\n  * Stress causes damage: "
            "checked\r\n  * Unlimited fuel: unchecked\r\n\r\nPlease adjust these settings and RESTART your Flight "
            "Simulator. Thank you.");
  EXPECT_EQ(WarningText(4, "", "Can't open 'C:\\FS9\\FS9.CFG' for reading: 53 - File not found"),
            "Attention!\r\nI can't access your FS9.CFG: Can't open 'C:\\FS9\\FS9.CFG' for reading: 53 - File not "
            "found. If you are not using FS9 or using WideView, this is normal. If you are using FS9, please make "
            "sure your current user has enough access rights. \r\n\r\nThis will cause a warning-flag to be raised in "
            "your flight-log.");
}

TEST_F(WarningTest, TheNoConnectionMessageNamesTheDownloadPage) {
  EXPECT_EQ(NoConnectionMessage(),
            std::string("There seems to be no connection to the Microsoft Flight Simulator. Please check and make sure "
                        "that the Microsoft Flight Simulator (Version 2002 or 2004) is started, running and that you "
                        "are in an aircraft, on the ground. \r\n\r\nAlso make sure that you have the current version "
                        "of FSUIPC, which you can find at ") +
                kInterfaceDownloadPage);
  // The main view's not-connected label opens with this same message.
  EXPECT_EQ(MainView().lblNotConnect.caption, NoConnectionMessage());
}

TEST_F(WarningTest, EachKindShowsItsTitleAndTheFactsItNames) {
  for (int kind : {1, 2, 3, 4}) {
    m_center.ShowWarning(kind);
  }
  ASSERT_EQ(m_dialog.shown.size(), 4u);
  EXPECT_EQ(m_dialog.shown[0], WarningTitle(1));
  EXPECT_NE(m_dialog.texts[0].find("FSUIPC v3.22. "), std::string::npos);
  EXPECT_EQ(m_dialog.shown[3], WarningTitle(4));
  // Kind 1 quotes the version fact and kind 4 the file error, each followed by a full stop and a
  // space.
  EXPECT_NE(m_dialog.texts[3].find("FS9.CFG: Can't open 'C:\\FS9\\FS9.CFG' for reading: 53. "), std::string::npos);
}

TEST_F(WarningTest, TickAndOkSwitchesTheWarningOffAndSaves) {
  m_dialog.answers = {{true, true}};
  m_center.ShowWarning(3);
  EXPECT_FALSE(m_settings.WarnRealism);
  EXPECT_EQ(m_saves, 1);
  // Once switched off, the kind is skipped without opening the dialog.
  m_center.ShowWarning(3);
  EXPECT_EQ(m_dialog.shown.size(), 1u) << "switched off: no second dialog";
  EXPECT_TRUE(m_settings.WarnWeather && m_settings.WarnFs9Cfg && m_settings.WarnFsuipc) << "the others stay on";
}

TEST_F(WarningTest, EscNeverSwitchesOffEvenTicked) {
  // Esc ignores the box, ticked or not, so the switch stays on, nothing is saved and both dialogs
  // open.
  m_dialog.answers = {{true, false}, {false, false}};
  m_center.ShowWarning(2);
  m_center.ShowWarning(2);
  EXPECT_TRUE(m_settings.WarnWeather);
  EXPECT_EQ(m_saves, 0);
  EXPECT_EQ(m_dialog.shown.size(), 2u);
}

TEST_F(WarningTest, UntickedOkComesBackNextTime) {
  // OK without the tick leaves the switch on and saves nothing, so the warning shows again.
  m_dialog.answers = {{false, true}, {false, true}};
  m_center.ShowWarning(4);
  m_center.ShowWarning(4);
  EXPECT_EQ(m_dialog.shown.size(), 2u);
  EXPECT_TRUE(m_settings.WarnFs9Cfg);
  EXPECT_EQ(m_saves, 0);
}

TEST_F(WarningTest, SwitchedOffOrUnknownKindsShowNothing) {
  m_settings.WarnRealism = false;
  m_center.ShowWarning(3);
  // 0 and 5 are outside the known kinds and open nothing, just as a switched-off kind does.
  m_center.ShowWarning(0);
  m_center.ShowWarning(5);
  EXPECT_TRUE(m_dialog.shown.empty());
}

TEST_F(WarningTest, OkAndEscOnTheModel) {
  WarningModel model;
  model.Open("t", "x");
  EXPECT_FALSE(model.Closed());
  model.SetDontShowChecked(true);
  model.Escape();
  EXPECT_TRUE(model.Closed());
  EXPECT_TRUE(model.ShowAgain()) << "Esc does not look at the box";
  // Reopening clears the box, and OK with the box ticked sets ShowAgain to false.
  model.Open("t", "x");
  EXPECT_FALSE(model.DontShowChecked()) << "each warning opens unticked";
  model.SetDontShowChecked(true);
  model.Ok();
  EXPECT_FALSE(model.ShowAgain());
}

}  // namespace
}  // namespace quilvane
