#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "monitor/main_layout.h"

namespace quilvane {

// The main window's controls. The numbers are the Windows control IDs, kept stable so
// that a program driving the window from outside finds a control by them.
enum MainControlId : int {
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
  kIdLblEState0 = 1200,  // lblEState_0 .. lblEState_8 (7 has no lamp)
  kIdLabel1_0 = 1300,    // Label1_0 .. Label1_6
  kIdLblStat0 = 1400,    // lblStat_0 .. lblStat_6
};

// What a control is, so that each front end draws it with its own kind of widget.
enum class ControlKind {
  kFrame,         // a group box with a caption; its fill is painted behind the controls in it
  kButton,        // a push button
  kColourButton,  // a push button painted in a colour of its own (the key lock)
  kLamp,          // a rule lamp: centred text on a coloured, sunken face
  kLabel,         // a line of plain text, left aligned
  kMessage,       // plain text wrapped over several lines (the no-connection message)
};

// One control: its ID, its name ("cmdStart"; a member of a control array "lblGState_3"
// with its index), what it is, and its place in the designed window, in pixels of the
// client area at the designed size.
struct MainControlEntry {
  int id;
  std::string name;
  int index;  // the index within its control array, -1 for a single control
  ControlKind kind;
  WindowRect design;
};

// Every control of the main window, in the order they are made (frames before what
// lies in them, so that what lies in a frame is drawn over it).
inline constexpr std::size_t kMainControlCount = 42;
const std::array<MainControlEntry, kMainControlCount>& MainControls();

// The position of a control ID in MainControls(); nullopt for an ID the window does not have.
std::optional<std::size_t> MainControlSlot(int id);

// The name of a control ID ("lblStat_6"); empty for an ID that is not the main window's.
std::string MainControlName(int id);

// The ID of a named control; nullopt for a name the window does not have.
std::optional<int> MainControlIdOf(const std::string& name);

// The designed client area: expanded, and reduced to the lamp panels and the buttons.
inline constexpr int kMainDesignWidth = 420;
inline constexpr int kMainDesignHeight = 336;
inline constexpr int kMainReducedHeight = 168;

// The font's height in pixels at the designed size, and its face where the system has it.
inline constexpr int kMainFontPixels = 11;
inline constexpr wchar_t kMainFontFace[] = L"Tahoma";

}  // namespace quilvane
