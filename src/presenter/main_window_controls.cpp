/*
 * Builds the main window's control table once and looks controls up in it by ID or name.
 * MakeControls appends entries in drawing order: the two lamp frames, the lamps, the buttons, the
 * location frame with its message, then the status rows stacked downwards. MainControls keeps the
 * table in a function-local static built on the first call. The lookups scan it from the start, so
 * the first match is returned.
 */
#include "presenter/main_window_controls.h"

#include "monitor/main_view.h"

namespace quilvane {
namespace {

// The designed layout, in client pixels.
constexpr int kWidth = kMainDesignWidth;
constexpr WindowRect kLampFrame{6, 4, kWidth - 12, 88};
constexpr int kLampLeft = 14;
constexpr int kLampTop = 24;
constexpr int kLampWidth = 92;
constexpr int kLampHeight = 26;
constexpr int kLampPitchX = 100;
constexpr int kLampPitchY = 30;
constexpr int kLegButtonsTop = 98;
constexpr int kToolButtonsTop = 138;
constexpr int kLocationTop = kMainReducedHeight;
constexpr int kTitleLeft = 14;
constexpr int kTitleWidth = 104;
constexpr int kValueLeft = kTitleLeft + kTitleWidth + 4;
constexpr int kRowHeight = 16;
constexpr int kRowPitch = 18;
constexpr int kTwoLineHeight = 30;  // "Max. values:" holds two lines

// The place comes from the position in an order array, not from the lamp's index. Position 0 sits
// at (14, 24), 92 by 26; each further column is 100 pixels to the right and each further row 30
// pixels down.
WindowRect LampPlace(std::size_t position) {
  const int column = static_cast<int>(position) % kLampsPerRow;
  const int row = static_cast<int>(position) / kLampsPerRow;
  return {kLampLeft + column * kLampPitchX, kLampTop + row * kLampPitchY, kLampWidth, kLampHeight};
}

std::array<MainControlEntry, kMainControlCount> MakeControls() {
  std::array<MainControlEntry, kMainControlCount> controls{};
  std::size_t next = 0;
  // Each call fills the next slot, so the number of calls has to equal kMainControlCount.
  const auto add = [&](int id, std::string name, int index, ControlKind kind, WindowRect design) {
    controls[next++] = MainControlEntry{id, std::move(name), index, kind, design};
  };
  add(kIdFraGround, "fraGround", -1, ControlKind::kFrame, kLampFrame);
  add(kIdFraEnroute, "fraEnroute", -1, ControlKind::kFrame, kLampFrame);
  for (std::size_t i = 0; i < kGroundLampOrder.size(); ++i) {
    const int index = kGroundLampOrder[i];
    // The ID and name use the lamp's index, while the place uses its position in the order, so a
    // lamp's ID does not tell where it is drawn.
    add(kIdLblGState0 + index, "lblGState_" + std::to_string(index), index, ControlKind::kLamp, LampPlace(i));
  }
  for (std::size_t i = 0; i < kEnrouteLampOrder.size(); ++i) {
    const int index = kEnrouteLampOrder[i];
    add(kIdLblEState0 + index, "lblEState_" + std::to_string(index), index, ControlKind::kLamp, LampPlace(i));
  }
  // cmdStart and cmdConnect share one place.
  add(kIdCmdStart, "cmdStart", -1, ControlKind::kButton, {6, kLegButtonsTop, 260, 34});
  add(kIdCmdConnect, "cmdConnect", -1, ControlKind::kButton, {6, kLegButtonsTop, 260, 34});
  add(kIdCmdAbort, "cmdAbort", -1, ControlKind::kButton, {272, kLegButtonsTop, kWidth - 278, 34});
  add(kIdCmdKeyLock, "cmdKeyLock", -1, ControlKind::kColourButton, {6, kToolButtonsTop, 74, 24});
  add(kIdCmdSettings, "cmdSettings", -1, ControlKind::kButton, {84, kToolButtonsTop, 74, 24});
  add(kIdCmdStat, "cmdStat", -1, ControlKind::kButton, {162, kToolButtonsTop, 80, 24});
  add(kIdCmdSet0, "cmdSet_0", 0, ControlKind::kButton, {kWidth - 140, kToolButtonsTop, 70, 24});
  add(kIdCmdSet1, "cmdSet_1", 1, ControlKind::kButton, {kWidth - 66, kToolButtonsTop, 60, 24});
  // 336 - 168 - 6 gives 162 pixels.
  const int locationHeight = kMainDesignHeight - kLocationTop - 6;
  add(kIdFraLocation, "fraLocation", -1, ControlKind::kFrame, {6, kLocationTop, kWidth - 12, locationHeight});
  // The message gets (14, 184), 392 by 138.
  add(kIdLblNotConnect, "lblNotConnect", -1, ControlKind::kMessage,
      {kTitleLeft, kLocationTop + 16, kWidth - 2 * kTitleLeft, locationHeight - 24});
  // The first row starts at 186.
  int y = kLocationTop + 18;
  for (const int index : kStatusRowOrder) {
    // Only the value of row 2 is two lines high; its title stays one row high. The next row starts
    // height + 2 lower: 32 after row 2, 18 after the others.
    const int height = index == 2 ? kTwoLineHeight : kRowHeight;
    add(kIdLabel1_0 + index, "Label1_" + std::to_string(index), index, ControlKind::kLabel,
        {kTitleLeft, y, kTitleWidth, kRowHeight});
    add(kIdLblStat0 + index, "lblStat_" + std::to_string(index), index, ControlKind::kLabel,
        {kValueLeft, y, kWidth - kValueLeft - 14, height});
    y += height + (kRowPitch - kRowHeight);
  }
  return controls;
}

}  // namespace

const std::array<MainControlEntry, kMainControlCount>& MainControls() {
  static const std::array<MainControlEntry, kMainControlCount> kControls = MakeControls();
  return kControls;
}

std::optional<std::size_t> MainControlSlot(int id) {
  const auto& controls = MainControls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].id == id) {
      return i;
    }
  }
  return std::nullopt;
}

std::string MainControlName(int id) {
  const std::optional<std::size_t> slot = MainControlSlot(id);
  // An unknown ID gives an empty name.
  return slot ? MainControls()[*slot].name : std::string();
}

// Names are compared exactly, so case matters.
std::optional<int> MainControlIdOf(const std::string& name) {
  for (const MainControlEntry& control : MainControls()) {
    if (control.name == name) {
      return control.id;
    }
  }
  return std::nullopt;
}

}  // namespace quilvane
