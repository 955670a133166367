/*
 * Exercises SettingsFormModel, the data behind the settings window, without any widgets. The model
 * opens from a Settings record and formats labels for the three scroll bars. It keeps control
 * values apart until cmdSave_Click copies them back, and it reports the measured cycle time. The
 * constructor takes the program's record itself, an optional save callback (nullptr in most tests)
 * and a FormatLocale. Stored() builds a record within all ranges for the tests to vary.
 */
#include "settings/settings_form_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace quilvane {
namespace {

Settings Stored() {
  Settings s;
  s.RefreshTime = 1000;
  s.JpegQuality = 20;
  s.PositionTime = 120;
  s.ServerURL = "https://tracking.example/trackhub/frmLogin.aspx";
  s.Username = "pilot";
  s.Password = "secret";
  s.SavePath = ".";
  return s;
}

TEST(SettingsFormModel, OpensWithTheRecordsValuesAndTheirLabels) {
  struct Case {
    int refreshTime;
    int positionTime;
    int jpeg;
    const char* sampleLabel;
    const char* posLabel;
    const char* jpegLabel;
  };
  // The position label is in whole minutes, rounded half to even: 120 s and 150 s (2.5) both give
  // 2, and 90 s (1.5) also rounds to 2. A value outside a bar's range opens at its nearest end, so
  // 0 ms shows 250 ms, 0 s shows 1 minute and quality 0 shows 2.
  const Case cases[] = {
      {250, 120, 20, "250 ms", "2 Min.", "20 (2=best, 255=worst)"},
      {1000, 150, 2, "1000 ms", "2 Min.", "2 (2=best, 255=worst)"},  // 2.5 min: halves go to the even number
      {2500, 90, 255, "2500 ms", "2 Min.", "255 (2=best, 255=worst)"},
      {0, 0, 0, "250 ms", "1 Min.", "2 (2=best, 255=worst)"},  // outside the ranges: the bars' ends
  };
  for (const Case& c : cases) {
    Settings s = Stored();
    s.RefreshTime = static_cast<std::int16_t>(c.refreshTime);
    s.PositionTime = static_cast<std::int16_t>(c.positionTime);
    s.JpegQuality = static_cast<std::int16_t>(c.jpeg);
    s.TrackingOn = 1;
    s.ReduceNoFocus = 2;  // only 1 ticks a box
    SettingsFormModel form(s, nullptr, FormatLocale{});
    EXPECT_EQ(form.lblSampleTime(), c.sampleLabel);
    EXPECT_EQ(form.lblPosTime(), c.posLabel);
    EXPECT_EQ(form.lblJpeg(), c.jpegLabel);
    EXPECT_TRUE(form.chkSendPosition());
    EXPECT_FALSE(form.chkReduceNoFocus());
    EXPECT_FALSE(form.chkKeepOnTop());
    EXPECT_EQ(form.txtPassword(), "secret");
    // The cycle-time label stays empty until the timer reports a measurement.
    EXPECT_EQ(form.lblCycleTime(), "");
  }
}

TEST(SettingsFormModel, SaveCopiesEveryControlAndHandsTheRecordOn) {
  Settings s = Stored();
  s.PositionTime = 150;
  std::vector<Settings> saved;
  SettingsFormModel form(
      s, [&saved](const Settings& record) { saved.push_back(record); }, FormatLocale{});
  form.hscSample_Change(2500);
  form.hscJpeg_Change(300);  // beyond the bar: its end
  form.SetKeepOnTop(true);
  form.SetSendPosition(true);
  form.SetUsername("a&b");
  // Save copies every control into the record, untouched ones included, so a PositionTime of 150
  // goes back as the 2 minutes it was shown as (120 s). The record is then passed to the callback
  // exactly once.
  form.cmdSave_Click();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].RefreshTime, 2500);
  EXPECT_EQ(saved[0].JpegQuality, 255);
  EXPECT_EQ(saved[0].KeepOnTop, 1);
  EXPECT_EQ(saved[0].TrackingOn, 1);
  EXPECT_EQ(saved[0].ReduceNoFocus, 0);
  EXPECT_EQ(saved[0].PositionTime, 120);  // 150 s opened as 2 minutes
  EXPECT_EQ(saved[0].Username, "a&b");
  EXPECT_EQ(saved[0].SavePath, ".");
  EXPECT_EQ(s.RefreshTime, 2500);  // the program's record itself
}

TEST(SettingsFormModel, ResetWarningsActsAtOnceAndCancelDoesNotUndoIt) {
  Settings s = Stored();
  int saves = 0;
  SettingsFormModel form(
      s, [&saves](const Settings&) { ++saves; }, FormatLocale{});
  form.cmdResetWarning_Click();
  // Cancel is closing the window without Save: the record keeps the switches, nothing is stored.
  EXPECT_TRUE(s.WarnFsuipc && s.WarnFs9Cfg && s.WarnWeather && s.WarnRealism);
  // Resetting writes the four switches into the record at once but never calls the save callback.
  EXPECT_EQ(saves, 0);
}

TEST(SettingsFormModel, CycleTimeAgainstThePeriodBeingEdited) {
  Settings s = Stored();
  SettingsFormModel form(s, nullptr, FormatLocale{});
  form.tiCycleTime_Timer(0, 0);
  EXPECT_EQ(form.lblCycleTime(), "");  // nothing measured yet
  form.tiCycleTime_Timer(0.35, 10);
  // The inputs 0.35 and 10 yield 35 ms. The percentage is that time over the sampling period being
  // edited: 35 of the stored 1000 ms is 3.5, shown as 4%, and after the bar moves to 250 ms the
  // same 35 ms is 14%.
  EXPECT_EQ(form.lblCycleTime(), "Currently using 35ms (4%)");
  form.hscSample_Change(250);
  form.tiCycleTime_Timer(0.35, 10);
  EXPECT_EQ(form.lblCycleTime(), "Currently using 35ms (14%)");
  form.tiCycleTime_Timer(0, 0);
  EXPECT_EQ(form.lblCycleTime(), "Currently using 35ms (14%)");  // stays as it was
}

}  // namespace
}  // namespace quilvane
