#pragma once

#include <optional>
#include <string>

namespace quilvane {

// The control IDs of the Windows main window. Each control also carries its name
// (e.g. "cmdStart", "lblGState_3") in this table, so a test driving the window from
// outside finds a control by name through MainControlId and GetDlgItem.
enum MainControl : int {
  kIdFraGround = 1000,
  kIdFraEnroute = 1001,
  kIdFraLocation = 1002,
  kIdCmdStart = 1010,
  kIdCmdAbort = 1011,
  kIdCmdConnect = 1012,
  kIdCmdStat = 1013,
  kIdCmdKeyLock = 1014,
  kIdCmdSettings = 1015,
  kIdCmdSet0 = 1016,  // "sync time"
  kIdCmdSet1 = 1017,  // "+ date"
  kIdLblNotConnect = 1020,
  kIdLblGState0 = 1100,  // lblGState_0 .. lblGState_7
  kIdLblEState0 = 1200,  // lblEState_0 .. lblEState_8
  kIdLabel1_0 = 1300,    // Label1_0 .. Label1_6
  kIdLblStat0 = 1400,    // lblStat_0 .. lblStat_6
};

// The name of a control ID ("lblStat_6"); empty for an ID that is not the main window's.
std::string MainControlName(int id);

// The ID of a named control; nullopt for a name the window does not have.
std::optional<int> MainControlId(const std::string& name);

}  // namespace quilvane
