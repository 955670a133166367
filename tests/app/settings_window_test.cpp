// The settings window on the real widgets: loading and saving the record, the
// warnings switch, the cycle-time label and the closing buttons.
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "app_windows_fixture.h"
#include "net/login_check.h"
#include "settings/settings_defaults.h"

namespace quilvane::testing {
namespace {

using SettingsWindow = SettingsWindowFixture;

// Fires tiCycleTime once, as a second passing would.
void TickCycleTimer(frmSettings& window) {
  // Invoking the timeout signal by name fires the connected slot right away, with no waiting.
  // ASSERT_TRUE fails the test if no such method is found.
  ASSERT_TRUE(QMetaObject::invokeMethod(&window.CycleTimer(), "timeout"));
}

TEST_F(SettingsWindow, HasEveryControlWithItsRangeAndText) {
  OpenWith(Defaults());
  EXPECT_EQ(m_window->windowTitle(), "Settings");
  EXPECT_FALSE(m_window->isModal());
  struct Bar {
    const char* name;
    int minimum, maximum, small, large;
  };
  // Each bar is listed with its minimum, maximum, arrow step and page step, for example hscSample
  // from 250 to 10000 with steps of 10 and 50.
  for (const Bar& b :
       {Bar{"hscSample", 250, 10000, 10, 50}, Bar{"hscJpeg", 2, 255, 1, 10}, Bar{"hscPosTime", 1, 10, 1, 1}}) {
    auto* bar = Find<QScrollBar>(b.name);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal) << b.name;
    EXPECT_EQ(bar->minimum(), b.minimum) << b.name;
    EXPECT_EQ(bar->maximum(), b.maximum) << b.name;
    EXPECT_EQ(bar->singleStep(), b.small) << b.name;
    EXPECT_EQ(bar->pageStep(), b.large) << b.name;
  }
  struct Captioned {
    const char* name;
    const char* text;
  };
  for (const Captioned& c : {Captioned{"chkKeepOnTop", "Keep main window on top"},
                             Captioned{"chkReduceNoFocus", "Reduce window when not focused"},
                             Captioned{"chkSendPosition", "Send position to server?"}}) {
    auto* box = Find<QCheckBox>(c.name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), c.text);
  }
  for (const Captioned& c :
       {Captioned{"cmdResetWarning", "Reset warnings"}, Captioned{"cmdTestLogin", "Test login"},
        Captioned{"cmdValidTest", "Test a validation"}, Captioned{"cmdAirportsRead", "Import FSH airports.txt"},
        Captioned{"cmdAirportsRead2", "Import TT airports.txt"}, Captioned{"cmdSave", "Save settings"},
        Captioned{"cmdAbort", "Cancel"}}) {
    auto* button = Find<QPushButton>(c.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().toStdString(), c.text);
  }
  // These labels only need to exist; two of their texts are checked below.
  for (const char* name : {"lblSampleTitle", "lblJpegTitle", "lblServerTitle", "lblUsernameTitle", "lblPasswordTitle",
                           "lblPosTimeTitle", "lblSampleTime", "lblCycleTime", "lblJpeg", "lblPosTime", "lblCopy"}) {
    EXPECT_NE(Find<QLabel>(name), nullptr);
  }
  EXPECT_EQ(LabelText("lblSampleTitle"), "FS Sample frequency:");
  EXPECT_EQ(LabelText("lblJpegTitle"), "JPEG-Quality (20=default):");
  // Exactly one newline means the label has two lines.
  EXPECT_EQ(QString::fromStdString(LabelText("lblCopy")).count('\n'), 1) << "two lines";
  // The password box hides what is typed, while the server box shows it.
  EXPECT_EQ(Find<QLineEdit>("txtPassword")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Find<QLineEdit>("txtServer")->echoMode(), QLineEdit::Normal);
}

TEST_F(SettingsWindow, LoadsTheRecordAndSavesItBackRounded) {
  Settings stored = Defaults();
  stored.PositionTime = 150;  // 2.5 minutes: shows 2, the even neighbour
  stored.RefreshTime = 2500;
  stored.JpegQuality = 40;
  stored.TrackingOn = 1;
  stored.KeepOnTop = 1;
  stored.ReduceNoFocus = 0;
  OpenWith(stored);

  // The bar counts minutes: 150 seconds is 2.5 minutes, which shows as 2.
  EXPECT_EQ(Find<QScrollBar>("hscPosTime")->value(), 2);
  EXPECT_EQ(LabelText("lblPosTime"), "2 Min.");
  EXPECT_EQ(Find<QScrollBar>("hscSample")->value(), 2500);
  EXPECT_EQ(LabelText("lblSampleTime"), "2500 ms");
  EXPECT_EQ(Find<QScrollBar>("hscJpeg")->value(), 40);
  EXPECT_EQ(LabelText("lblJpeg"), "40 (2=best, 255=worst)");
  EXPECT_TRUE(Find<QCheckBox>("chkSendPosition")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("chkKeepOnTop")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("chkReduceNoFocus")->isChecked());
  EXPECT_EQ(Find<QLineEdit>("txtServer")->text().toStdString(), stored.ServerURL);
  EXPECT_EQ(Find<QLineEdit>("txtUsername")->text().toStdString(), "pilot");
  EXPECT_EQ(Find<QLineEdit>("txtPassword")->text().toStdString(), "secret");
  // The cycle label stays empty until the timer has ticked.
  EXPECT_EQ(LabelText("lblCycleTime"), "");

  // The pilot changes a few things; the labels follow the bars at once.
  QTest::keyClick(Find<QScrollBar>("hscJpeg"), Qt::Key_Right);
  EXPECT_EQ(LabelText("lblJpeg"), "41 (2=best, 255=worst)");
  // Clicking toggles ReduceNoFocus from 0 to 1.
  QTest::mouseClick(Find<QCheckBox>("chkReduceNoFocus"), Qt::LeftButton);
  auto* user = Find<QLineEdit>("txtUsername");
  user->selectAll();
  QTest::keyClicks(user, "pilot 2");

  Click("cmdSave");
  EXPECT_FALSE(m_window->isVisible()) << "Save closes the window";
  EXPECT_EQ(m_saves, 1);
  // The value is saved as 2 minutes times 60 = 120, so the original 150 seconds is not written
  // back.
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "PositionTime"), "120");
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "RefreshTime"), "2500");
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "JpegQuality"), "41");
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "ReduceNoFocus"), "1");
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "Username"), "pilot 2");
  // The password goes to the secret store, not to the settings section.
  EXPECT_EQ(m_secrets.ReadSecret("Password"), "secret");
  EXPECT_EQ(m_settings.PositionTime, 120);
  // Applied at once: a period of 2500 ms runs the main window's timer at 2000 ms.
  EXPECT_EQ(m_view.timerInterval, 2000);
  // The monitor settings receive the full 2500 ms period.
  EXPECT_EQ(m_monitorSettings.RefreshTime, 2500);
  // Exactly one call is made, turning topmost on, because KeepOnTop is 1.
  EXPECT_EQ(m_stacking.topmostCalls, std::vector<bool>{true});

  // Opened again, the window shows what was saved.
  m_window->Open();
  EXPECT_EQ(Find<QScrollBar>("hscPosTime")->value(), 2);
  EXPECT_EQ(Find<QLineEdit>("txtUsername")->text(), "pilot 2");
  EXPECT_TRUE(Find<QCheckBox>("chkReduceNoFocus")->isChecked());
}

TEST_F(SettingsWindow, CancelAfterResetWarningsKeepsThemOnForTheRunButStoresNothing) {
  Settings stored = Defaults();
  stored.WarnFsuipc = false;
  stored.WarnFs9Cfg = false;
  stored.WarnWeather = false;
  stored.WarnRealism = false;
  OpenWith(stored);
  // The flush count taken now shows later whether Cancel wrote anything.
  const int flushesBefore = m_store.FlushCount();

  // An edit that Cancel must drop.
  Find<QScrollBar>("hscSample")->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // Resetting turns the warnings on in the record in memory right away, before Save or Cancel is
  // chosen.
  Click("cmdResetWarning");
  Click("cmdAbort");

  EXPECT_FALSE(m_window->isVisible());
  EXPECT_EQ(m_saves, 0);
  // No flush happened, so nothing reached the store.
  EXPECT_EQ(m_store.FlushCount(), flushesBefore);
  EXPECT_TRUE(m_settings.WarnFsuipc && m_settings.WarnFs9Cfg && m_settings.WarnWeather && m_settings.WarnRealism);
  EXPECT_EQ(m_settings.RefreshTime, stored.RefreshTime);
  // The store still holds every warning as "0" from the start.
  for (const char* key : {"WarnFsuipc", "WarnFs9Cfg", "WarnWeather", "WarnRealism"}) {
    EXPECT_EQ(m_store.ReadValue(kSettingsSection, key), "0") << key;
  }
}

TEST_F(SettingsWindow, CycleTimeLabelAveragesAgainstThePeriodBeingEdited) {
  Settings stored = Defaults();
  stored.RefreshTime = 1000;
  OpenWith(stored);
  // The timer runs only while the window is open, at 1000 ms.
  EXPECT_TRUE(m_window->CycleTimer().isActive());
  EXPECT_EQ(m_window->CycleTimer().interval(), 1000);

  // No cycle measured yet: the label stays empty.
  TickCycleTimer(*m_window);
  EXPECT_EQ(LabelText("lblCycleTime"), "");

  // 0.35 divided by 10 gives 0.035 s, the 35 ms shown. Against the 1000 ms period that is 3.5%,
  // which shows as 4%.
  m_cycle = CycleMeasure{0.35, 10};  // 35 ms a cycle
  TickCycleTimer(*m_window);
  EXPECT_EQ(LabelText("lblCycleTime"), "Currently using 35ms (4%)");

  // Against the period on the bar, not the timer's interval.
  Find<QScrollBar>("hscSample")->setValue(250);
  TickCycleTimer(*m_window);
  EXPECT_EQ(LabelText("lblCycleTime"), "Currently using 35ms (14%)");

  // A measurement reset in between leaves the last text.
  m_cycle = CycleMeasure{0, 0};
  // A count of zero leaves the label as it was.
  TickCycleTimer(*m_window);
  EXPECT_EQ(LabelText("lblCycleTime"), "Currently using 35ms (14%)");

  Click("cmdAbort");
  // Cancel stops the cycle timer.
  EXPECT_FALSE(m_window->CycleTimer().isActive()) << "no ticking while closed";
  m_window->Open();
  EXPECT_EQ(LabelText("lblCycleTime"), "") << "emptied on opening";
}

TEST_F(SettingsWindow, TellsWhenThePasswordIsKeptForThisRunOnly) {
  OpenWith(Defaults());
  // With the fixture's secret store, the note stays hidden.
  EXPECT_FALSE(Find<QLabel>("lblPasswordNote")->isVisibleTo(m_window.get()));
  Click("cmdAbort");
  // A secret store built with false makes the window show the note.
  MemorySecretStore forgetful(false);
  frmSettings window(SettingsWindowLinks{m_settings, forgetful, nullptr, LoginTesterOver(m_http), m_ui, m_airports,
                                         nullptr, m_locale});
  window.Open();
  auto* note = window.findChild<QLabel*>("lblPasswordNote");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisibleTo(&window));
  EXPECT_EQ(note->text(), "The password is kept for this run only.");
}

}  // namespace
}  // namespace quilvane::testing
