/*
 * Checks QtWarningDialog as driven by WarningCenter. AnswerNextDialog queues a zero-delay timer
 * that runs once the modal dialog's own event loop is up. The timer finds the dialog's widgets by
 * object name, records the caption, text and checkbox state, and then ticks the box and presses OK
 * or Esc as told. The fixture loads default settings into memory stores and gives the center a
 * callback that saves them, so tests can read both what changed in Settings and whether the store
 * was flushed.
 */
#include "settings/qt_warning_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "settings/memory_secret_store.h"
#include "settings/memory_settings_store.h"
#include "settings/settings_defaults.h"
#include "settings/settings_io.h"
#include "settings/warning_center.h"
#include "settings/warning_texts.h"

namespace quilvane {
namespace {

// What the pilot does once the dialog is up, and what the test saw of it.
struct Pilot {
  bool tick = false;
  // Fills the test's view of the dialog, one entry per dialog shown.
  bool pressOk = true;  // false: Esc
  std::vector<std::string> captions;
  std::vector<std::string> texts;
  std::vector<bool> boxTickedOnOpen;
};

// Answers the next modal dialog as the pilot would, once the event loop shows it.
void AnswerNextDialog(Pilot& pilot) {
  // A zero-delay timer fires only after ShowWarning enters the dialog's modal loop. Clicking
  // earlier would find no dialog, and waiting after the call would never return. pilot is captured
  // by reference, so it must outlive the dialog.
  QTimer::singleShot(0, [&pilot] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Inside the lambda a failed ASSERT leaves only the lambda, so the dialog then stays open.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "frmWarn");
    EXPECT_EQ(dialog->parentWidget(), nullptr) << "no owner window";
    auto* label = dialog->findChild<QLabel*>("lblWarning");
    auto* box = dialog->findChild<QCheckBox*>("chkDontShow");
    auto* ok = dialog->findChild<QPushButton*>("cmdOK");
    ASSERT_TRUE(label && box && ok);
    EXPECT_EQ(box->text(), "Don't show me this warning again");
    EXPECT_EQ(ok->text(), "&OK");
    pilot.captions.push_back(dialog->windowTitle().toStdString());
    pilot.texts.push_back(label->text().toStdString());
    pilot.boxTickedOnOpen.push_back(box->isChecked());
    // The box is ticked before the closing click, so the dialog reads it when it closes.
    if (pilot.tick) {
      QTest::mouseClick(box, Qt::LeftButton);
    }
    if (pilot.pressOk) {
      QTest::mouseClick(ok, Qt::LeftButton);
    } else {
      QTest::keyClick(dialog, Qt::Key_Escape);
    }
  });
}

class QtWarningDialogTest : public ::testing::Test {
 protected:
  // The constructor fills m_settings with defaults before any warning is shown.
  QtWarningDialogTest() { LoadSettings(m_settings, m_store, m_secrets); }

  void Show(int kind) {
    AnswerNextDialog(m_pilot);
    m_center.ShowWarning(kind);
  }

  MemorySettingsStore m_store;
  MemorySecretStore m_secrets{true};
  Settings m_settings;
  QtWarningDialog m_dialog;
  Pilot m_pilot;
  // The save callback writes through the same stores the tests read back.
  WarningCenter m_center{m_settings, m_dialog, [this] { SaveSettings(m_settings, m_store, m_secrets); },
                         WarningCenter::Facts{[] { return std::string("3.22"); }, [] { return std::string(); }}};
};

TEST_F(QtWarningDialogTest, TickAndOkClearsTheSwitchAndSavesIt) {
  m_pilot.tick = true;
  Show(kWarnRealism);
  ASSERT_EQ(m_pilot.captions.size(), 1u);
  EXPECT_EQ(m_pilot.captions[0], "Possibly incorrect reality-settings");
  // The label shows the warning text with CRLF line breaks turned into LF.
  EXPECT_EQ(m_pilot.texts[0], QString::fromStdString(WarningText(3, "", "")).replace("\r\n", "\n").toStdString());
  EXPECT_FALSE(m_pilot.boxTickedOnOpen[0]);
  EXPECT_FALSE(m_settings.WarnRealism);
  // The switch is written to the store as "0" through the save callback.
  EXPECT_EQ(m_store.ReadValue(kSettingsSection, "WarnRealism"), "0");

  // After a restart the warning stays off.
  Settings restarted;
  LoadSettings(restarted, m_store, m_secrets);
  EXPECT_FALSE(restarted.WarnRealism);
  EXPECT_TRUE(restarted.WarnWeather);
}

TEST_F(QtWarningDialogTest, EscNeverClearsEvenWithTheBoxTicked) {
  m_pilot.tick = true;
  m_pilot.pressOk = false;
  Show(kWarnWeather);
  ASSERT_EQ(m_pilot.captions.size(), 1u);
  EXPECT_TRUE(m_settings.WarnWeather);
  // Esc saves nothing: the store was never flushed, and the switch stays on.
  EXPECT_EQ(m_store.FlushCount(), 0) << "nothing saved";
}

TEST_F(QtWarningDialogTest, UntickedOkBringsItBackNextTime) {
  Show(kWarnSimConfig);
  Show(kWarnSimConfig);
  EXPECT_EQ(m_pilot.captions, (std::vector<std::string>{"No access to FS9.CFG", "No access to FS9.CFG"}));
  // The box opens unticked each time, and an OK with it unticked leaves the switch on.
  EXPECT_EQ(m_pilot.boxTickedOnOpen, (std::vector<bool>{false, false}));
  EXPECT_TRUE(m_settings.WarnFs9Cfg);
  EXPECT_EQ(m_store.FlushCount(), 0);
}

TEST_F(QtWarningDialogTest, ASwitchedOffWarningOpensNoDialog) {
  m_settings.WarnFsuipc = false;
  // With WarnFsuipc off, this kind of warning shows nothing, so no answer is queued and no modal
  // dialog may appear.
  m_center.ShowWarning(kWarnOutdatedInterface);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(m_pilot.captions.empty());
}

}  // namespace
}  // namespace quilvane
