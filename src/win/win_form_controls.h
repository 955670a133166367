#pragma once

#include <optional>
#include <string>

namespace quilvane {

// The control IDs of the Windows program's other windows: the settings window, the
// warning dialog, "Confirm validation" and "Image output". Each control also carries
// its name in this table, so a test driving a window from outside finds it by name
// through FormControlId and GetDlgItem.
enum FormControl : int {
  // Settings
  kIdHscSample = 2000,
  kIdLblSampleTime = 2001,
  kIdLblCycleTime = 2002,
  kIdHscJpeg = 2003,
  kIdLblJpeg = 2004,
  kIdChkKeepOnTop = 2005,
  kIdChkReduceNoFocus = 2006,
  kIdCmdResetWarning = 2007,
  kIdChkSendPosition = 2010,
  kIdTxtServer = 2011,
  kIdTxtUsername = 2012,
  kIdTxtPassword = 2013,
  kIdLblPasswordNote = 2014,
  kIdHscPosTime = 2015,
  kIdLblPosTime = 2016,
  kIdCmdTestLogin = 2017,
  kIdCmdValidTest = 2020,
  kIdCmdAirportsRead = 2021,
  kIdCmdAirportsRead2 = 2022,
  kIdLblImport = 2023,
  kIdCmdSave = 2024,
  kIdCmdAbortSettings = 2025,  // "cmdAbort" of the settings window
  kIdLblCopy = 2026,
  kIdFraGeneral = 2027,
  kIdFraTracking = 2028,
  // Warning dialog (frmWarn)
  kIdLblWarning = 2100,
  kIdChkDontShow = 2101,
  kIdCmdOK = 2102,
  // Confirm validation (frmValidateTest)
  kIdLblInstruction = 2200,
  kIdCmdTest = 2201,
  kIdValidateText0 = 2210,  // txtTO_SysTime .. txtVersId, in the window's order
  kIdValidateLabel0 = 2230,
  kIdValidateHint0 = 2250,
  // Image output (frmImage)
  kIdPicImage = 2300,
};

// The name of a control ID ("txtServer"); empty for an ID that is not in the table.
std::string FormControlName(int id);

// The ID of a named control; nullopt for a name no window has.
std::optional<int> FormControlId(const std::string& name);

}  // namespace quilvane
