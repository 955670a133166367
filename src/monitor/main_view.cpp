/*
 * Fills the main window model with its starting captions, tool tips and row titles, and builds the
 * no-connection message.
 */
#include "monitor/main_view.h"

namespace quilvane {
namespace {

// Sets only the texts; the lamp keeps its unknown colour and exists flag until a cycle judges it.
void SetLamp(LampView& lamp, const char* caption, const char* toolTip) {
  lamp.caption = caption;
  lamp.toolTip = toolTip;
}

}  // namespace

MainView::MainView() {
  fraGround.caption = "On-Ground state";
  fraEnroute.caption = "En-Route state";
  fraLocation.caption = "Location + Statistics";
  // The Waiting step replaces this caption with a waiting text until a sample shows the aircraft
  // ready on the ground.
  cmdStart.caption = kBeginCaption;
  cmdAbort.caption = "Abort";
  cmdConnect.caption = "Connect";
  cmdSet[0].caption = "sync time";
  cmdSet[0].toolTip = "Sync UTC in FS to real UTC (just time, keep date)";
  cmdSet[1].caption = "+ date";
  cmdSet[1].toolTip = "Sync UTC in FS to real UTC (time + date)";
  cmdStat.caption = "Full status";
  cmdKeyLock.caption = "Key-Lock";
  cmdKeyLock.toolTip = "Enable or disable key lock: make sure you don't press something on accident";
  cmdSettings.caption = "Settings";
  cmdSettings.toolTip = "Show program settings";
  lblNotConnect.caption = NoConnectionMessage();

  // Ground lamp indices are fixed: the quick cycle paints index 2 red on a crash, and take-off
  // raises an error when index 6 is red.
  SetLamp(lblGState[0], "On-Ground", "FS says the aircraft is on the ground");
  SetLamp(lblGState[1], "GS<5kts", "");
  SetLamp(lblGState[2], "not crashed", "Aircraft shouldn't be crashed :)");
  SetLamp(lblGState[3], "Slew off", "The slew-mode must be turned off");
  SetLamp(lblGState[4], "Rate 1x", "Simulation rate must be set to 1x (real-time)");
  SetLamp(lblGState[5], "A/C Type ok", "Aircraft-Type is ok (piston or turboprop)");
  SetLamp(lblGState[6], "Realism",
          "Realism settings ok: Crash detection on, Stress causes crash: ok, Unlimited fuel: off");
  SetLamp(
      lblGState[7], "Real-WX",
      "Real-Weather settings: Real-Weather static or 15 minutes, Download winds aloft: on, Disable Turbulence: off");

  // The error counter names its conditions after these captions by index, treats index 4 as the
  // rate rule and counts 0 and 6 in the landing cycle.
  SetLamp(lblEState[0], "no jump", "The aircraft can't jump to another location");
  SetLamp(lblEState[1], "not overspeed",
          "Overspeed is ok as long as it doesn't cause a crash, this is just an information");
  SetLamp(lblEState[2], "FS available", "Flight Simulator is still running and available :)");
  SetLamp(lblEState[3], "Slew off", "Slew mode must remain turned off");
  SetLamp(lblEState[4], "Rate 1x", "Simulation rate must remain at 1x (real-time)");
  SetLamp(lblEState[5], "not crashed", "You haven't crashed");
  SetLamp(lblEState[6], "Refueled", "It seems to me you've got a special negative fuel-flow-engine");
  // Without a lamp, en-route condition 7 reads colour 0 in the error counter, so it never opens or
  // closes there and keeps an empty name.
  lblEState[7].exists = false;
  SetLamp(lblEState[8], "Same A/C", "No aircraft-change has taken place");

  // Titles by row index; the window lays them out in kStatusRowOrder, showing row 5 (Baton) above
  // row 4 (Watchdog).
  Label1 = {"Location", "Aircraft", "Max. values:", "Time / Date UTC:", "Watchdog:", "Baton:", "Errors:"};
}

std::string NoConnectionMessage() {
  return std::string("There seems to be no connection to the ") + "Microsoft Flight Simulator. " +
         "Please check and make sure that the Microsoft Flight Simulator " + "(Version 2002 or 2004) " +
         "is started, running and that you are in an aircraft, " + "on the ground. " + "\r\n\r\n" +
         "Also make sure that you have the current version of " + "FSUIPC, which you can find at " +
         kInterfaceDownloadPage;
}

}  // namespace quilvane
