/*
 * Maps the control IDs of the program's forms to their names and back, for tests that find
 * controls by name. Single controls come from a fixed table of ID and name pairs. The three
 * validation rows are computed: each row has a prefix and a first ID, and field i of
 * ValidateTestFields() gets ID first + i and the name prefix plus the field's name. Both lookups
 * search linearly, the fixed table first.
 */
#include "win/win_form_controls.h"

#include <array>
#include <utility>

#include "records/validate_test_model.h"

namespace quilvane {
namespace {

// The size must equal the number of entries: a spare slot would hold ID 0 with a null name.
constexpr std::array<std::pair<int, const char*>, 31> kNamed = {{
    {kIdHscSample, "hscSample"},
    {kIdLblSampleTime, "lblSampleTime"},
    {kIdLblCycleTime, "lblCycleTime"},
    {kIdHscJpeg, "hscJpeg"},
    {kIdLblJpeg, "lblJpeg"},
    {kIdChkKeepOnTop, "chkKeepOnTop"},
    {kIdChkReduceNoFocus, "chkReduceNoFocus"},
    {kIdCmdResetWarning, "cmdResetWarning"},
    {kIdChkSendPosition, "chkSendPosition"},
    {kIdTxtServer, "txtServer"},
    {kIdTxtUsername, "txtUsername"},
    {kIdTxtPassword, "txtPassword"},
    {kIdLblPasswordNote, "lblPasswordNote"},
    {kIdHscPosTime, "hscPosTime"},
    {kIdLblPosTime, "lblPosTime"},
    {kIdCmdTestLogin, "cmdTestLogin"},
    {kIdCmdValidTest, "cmdValidTest"},
    {kIdCmdAirportsRead, "cmdAirportsRead"},
    {kIdCmdAirportsRead2, "cmdAirportsRead2"},
    {kIdLblImport, "lblImport"},
    {kIdCmdSave, "cmdSave"},
    {kIdCmdAbortSettings, "cmdAbort"},
    {kIdLblCopy, "lblCopy"},
    {kIdFraGeneral, "fraGeneral"},
    {kIdFraTracking, "fraTracking"},
    {kIdLblWarning, "lblWarning"},
    {kIdChkDontShow, "chkDontShow"},
    {kIdCmdOK, "cmdOK"},
    {kIdLblInstruction, "lblInstruction"},
    {kIdCmdTest, "cmdTest"},
    {kIdPicImage, "picImage"},
}};

// The validation rows: a prefix and the first ID, followed by the field names.
constexpr std::array<std::pair<const char*, int>, 3> kValidateRows = {{
    {"txt", kIdValidateText0},
    {"lbl", kIdValidateLabel0},
    {"lblHint", kIdValidateHint0},
}};

}  // namespace

std::string FormControlName(int id) {
  for (const auto& [namedId, name] : kNamed) {
    if (namedId == id) {
      return name;
    }
  }
  // The rows start 20 apart (2210, 2230, 2250), so they stay apart only while kValidateFieldCount
  // is at most 20.
  for (const auto& [prefix, first] : kValidateRows) {
    // A half-open range of kValidateFieldCount IDs: for kIdValidateLabel0 = 2230, ID 2232 is field
    // 2, named "lbl" plus that field's name.
    if (id >= first && id < first + static_cast<int>(kValidateFieldCount)) {
      return std::string(prefix) + ValidateTestFields()[static_cast<std::size_t>(id - first)].name;
    }
  }
  return {};
}

std::optional<int> FormControlId(const std::string& name) {
  for (const auto& [id, namedName] : kNamed) {
    if (name == namedName) {
      return id;
    }
  }
  for (const auto& [prefix, first] : kValidateRows) {
    for (std::size_t i = 0; i < kValidateFieldCount; ++i) {
      // Builds each candidate name again and compares it; the first match gives first + i.
      if (name == std::string(prefix) + ValidateTestFields()[i].name) {
        return first + static_cast<int>(i);
      }
    }
  }
  return std::nullopt;
}

}  // namespace quilvane
