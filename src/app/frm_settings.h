#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "geo/airport_database.h"
#include "net/http_client.h"
#include "settings/secret_store.h"
#include "settings/settings.h"
#include "settings/settings_form_model.h"
#include "util/format_locale.h"
#include "util/user_interface.h"

class QGroupBox;

namespace quilvane {

class frmValidateCheck;

// The settings window ("Settings"): paints the SettingsFormModel and forwards every
// change and click to it. Not modal; kept by its owner and shown again with Open(),
// which loads the controls from the record afresh. Controls carry their names as
// object names (hscSample, txtServer, cmdSave, ...).
class frmSettings final : public QWidget {
  Q_OBJECT

 public:
  // Builds the window over `links`; it shows nothing until Open().
  explicit frmSettings(SettingsWindowLinks links, QWidget* parent = nullptr);
  ~frmSettings() override;

  // Loads the controls from the settings record (Form_Load), shows the window and brings it up.
  void Open();

  // The window's model, for the owner and the tests.
  SettingsFormModel& Model() { return m_model; }

  // The "Confirm validation" window, once "Test a validation" made it; nullptr before.
  frmValidateCheck* ValidateTestWindow() const { return m_validateTest; }

  // tiCycleTime, which refreshes the cycle-time label once a second while the window shows.
  QTimer& CycleTimer() { return m_tiCycleTime; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QGroupBox* BuildGeneralFrame();
  QGroupBox* BuildTrackingFrame();
  QWidget* BuildButtons();
  void Paint();

  void Form_Load();
  void tiCycleTime_Timer();
  void cmdSave_Click();
  void cmdAbort_Click();
  void cmdValidTest_Click();
  void ImportAirports(AirportListFormat format);

  SettingsWindowLinks m_links;
  SettingsFormModel m_model;
  QTimer m_tiCycleTime;
  bool m_painting = false;  // controls set by Paint() are not forwarded back

  QScrollBar* m_hscSample = nullptr;
  QScrollBar* m_hscJpeg = nullptr;
  QScrollBar* m_hscPosTime = nullptr;
  QLabel* m_lblSampleTime = nullptr;
  QLabel* m_lblCycleTime = nullptr;
  QLabel* m_lblJpeg = nullptr;
  QLabel* m_lblPosTime = nullptr;
  QLabel* m_lblPasswordNote = nullptr;
  QLabel* m_lblImport = nullptr;
  QLabel* m_lblCopy = nullptr;
  QCheckBox* m_chkKeepOnTop = nullptr;
  QCheckBox* m_chkReduceNoFocus = nullptr;
  QCheckBox* m_chkSendPosition = nullptr;
  QLineEdit* m_txtServer = nullptr;
  QLineEdit* m_txtUsername = nullptr;
  QLineEdit* m_txtPassword = nullptr;
  QPushButton* m_cmdResetWarning = nullptr;
  QPushButton* m_cmdTestLogin = nullptr;
  QPushButton* m_cmdValidTest = nullptr;
  QPushButton* m_cmdAirportsRead = nullptr;
  QPushButton* m_cmdAirportsRead2 = nullptr;
  QPushButton* m_cmdSave = nullptr;
  QPushButton* m_cmdAbort = nullptr;
  frmValidateCheck* m_validateTest = nullptr;
};

}  // namespace quilvane
