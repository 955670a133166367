#pragma once

#include <functional>
#include <string>

#include "geo/airport_database.h"
#include "settings/secret_store.h"
#include "settings/settings.h"
#include "util/format_locale.h"
#include "util/user_interface.h"

namespace quilvane {

// "Test login": asks the tracking server whether it accepts the server, user name and
// password as typed and tells the pilot through `ui`. The program passes in its own
// (the login test over its HTTP client), so the settings know nothing of the network.
using LoginTester = std::function<void(const std::string& serverUrl, const std::string& username,
                                       const std::string& password, UserInterface& ui)>;

// A scroll bar of the settings window: its range and steps.
struct ScrollRange {
  int minimum;
  int maximum;
  int smallStep;
  int largeStep;
};

inline constexpr ScrollRange kSampleRange{250, 10000, 10, 50};  // hscSample, ms
inline constexpr ScrollRange kJpegRange{2, 255, 1, 10};         // hscJpeg
inline constexpr ScrollRange kPosTimeRange{1, 10, 1, 1};        // hscPosTime, minutes

// The monitor cycle's running totals, as the cycle-time label reads them once a second.
struct CycleMeasure {
  double durationSum = 0;  // seconds spent in measured cycles
  int count = 0;           // cycles measured
};

// Where the settings window reads the monitor cycle's totals from.
using CycleTimeSource = std::function<CycleMeasure()>;

// The settings window without its widgets: the values its controls show, the texts
// of its value labels, and what Save, Cancel and "Reset warnings" do. The Qt and the
// Windows window both paint this model and forward their controls' changes to it.
class SettingsFormModel {
 public:
  // What Save hands on: the edited record is stored and applied by the caller.
  using SaveHandler = std::function<void(const Settings&)>;

  // Opens the window over the program's settings record.
  SettingsFormModel(Settings& settings, SaveHandler onSave, const FormatLocale& locale);

  // Loads the controls from the record, as on opening the window.
  void Form_Load();

  int hscSample() const { return m_sample; }                     // sampling period, ms
  int hscJpeg() const { return m_jpeg; }                         // JPEG quality factor
  int hscPosTime() const { return m_posTime; }                   // report interval, minutes
  bool chkKeepOnTop() const { return m_keepOnTop; }              // keep the main window on top
  bool chkReduceNoFocus() const { return m_reduceNoFocus; }      // reduce when the pointer leaves
  bool chkSendPosition() const { return m_sendPosition; }        // send live position reports
  const std::string& txtServer() const { return m_server; }      // tracking server address
  const std::string& txtUsername() const { return m_username; }  // tracking user name
  const std::string& txtPassword() const { return m_password; }  // tracking password

  // The value labels beside the scroll bars.
  std::string lblSampleTime() const;
  std::string lblJpeg() const;
  std::string lblPosTime() const;
  // "Currently using 35ms (4%)", or "" before the first measurement.
  const std::string& lblCycleTime() const { return m_cycleTime; }

  // The controls' changes; scroll values are kept inside their ranges.
  void hscSample_Change(int value);
  void hscJpeg_Change(int value);
  void hscPosTime_Change(int value);
  void SetKeepOnTop(bool checked) { m_keepOnTop = checked; }
  void SetReduceNoFocus(bool checked) { m_reduceNoFocus = checked; }
  void SetSendPosition(bool checked) { m_sendPosition = checked; }
  void SetServer(std::string text) { m_server = std::move(text); }
  void SetUsername(std::string text) { m_username = std::move(text); }
  void SetPassword(std::string text) { m_password = std::move(text); }

  // Once a second: the monitor cycle's average duration against the period being edited.
  // With no cycle measured yet the label stays as it was.
  void tiCycleTime_Timer(double cycleDurationSum, int cycleCount);

  // Copies the controls into the record and hands it to the save handler.
  void cmdSave_Click();

  // Sets the four warning switches in the record at once; stored by the next save.
  void cmdResetWarning_Click();

  // Tells the window whether the password outlives this run (the secret store's answer).
  void SetPasswordPersistent(bool persistent) { m_passwordPersistent = persistent; }

  // The note under the password box: empty, or that the password is kept for this run only.
  std::string lblPasswordNote() const;

  // The two lines of information at the bottom of the window.
  std::string lblCopy() const;

  // The tools' and the closing buttons' state: false while an import or a login test runs,
  // so that no second one starts and the window is not closed under it.
  bool Busy() const { return m_busy; }

  // The import's progress or result line; empty before the first import.
  const std::string& lblImport() const { return m_importText; }

  // "Import FSH airports.txt" (FsHost) and "Import TT airports.txt" (TTools): asks for the file,
  // imports it with the busy pointer, saves the table when it holds airports or says "No
  // airports found.". `repaint` runs whenever lblImport() changed, also in the middle of the
  // import, where the window's events are let through.
  void ImportAirports(AirportListFormat format, AirportDatabase& airports, UserInterface& ui,
                      const std::function<void()>& repaint);

  // "Test login": asks the tracking server about the server, user name and password as typed,
  // and tells the result in a message box. Nothing is saved.
  void cmdTestLogin_Click(const LoginTester& testLogin, UserInterface& ui);

 private:
  Settings& m_settings;
  SaveHandler m_onSave;
  const FormatLocale& m_locale;
  int m_sample = kSampleRange.minimum;
  int m_jpeg = kJpegRange.minimum;
  int m_posTime = kPosTimeRange.minimum;
  bool m_keepOnTop = false;
  bool m_reduceNoFocus = false;
  bool m_sendPosition = false;
  std::string m_server;
  std::string m_username;
  std::string m_password;
  std::string m_cycleTime;
  bool m_passwordPersistent = true;
  bool m_busy = false;
  std::string m_importText;
};

// What a settings window (Qt or Windows) works with; every reference outlives the window.
struct SettingsWindowLinks {
  Settings& settings;                   // the program's settings record, edited in place
  SecretStore& secrets;                 // asked whether the password outlives this run
  SettingsFormModel::SaveHandler save;  // "Save settings": store and apply the record (SaveSettings, ApplySettings)
  LoginTester testLogin;                // the login test's request
  UserInterface& ui;                    // message boxes, input box, busy pointer, pending events
  AirportDatabase& airports;            // the two list imports
  CycleTimeSource cycleTime;            // the monitor cycle's totals (CycleDurationSum, CycleCount)
  const FormatLocale& locale;           // separators of the printed cycle time
};

}  // namespace quilvane
