/*
 * Builds the main window's snapshot from the monitor's view model: every control's design
 * rectangle is scaled to the present scale, then captions, tool-tips, visibility, enabled state
 * and colours are copied onto the controls, and the status rows are hidden in the reduced look.
 * ComposeMainWindow makes a fresh snapshot each time; ShowLastReport is applied to that result
 * afterwards and only rewrites the "full status" button's tool-tip.
 */
#include "presenter/main_window_snapshot.h"

#include <cmath>

#include "util/paths.h"

namespace quilvane {
namespace {

// Both edges are rounded and the size is taken between them, so controls that share an edge in the
// design still share it once scaled. With x=10, width=15 and scale 1.5: left = lround(15) = 15,
// right = lround(37.5) = 38, width 23.
WindowRect Scaled(const WindowRect& design, double scale) {
  const auto at = [scale](int value) { return static_cast<int>(std::lround(value * scale)); };
  const int left = at(design.x);
  const int top = at(design.y);
  return {left, top, at(design.x + design.width) - left, at(design.y + design.height) - top};
}

void Show(ControlSnapshot& control, const ControlView& view) {
  control.text = view.caption;
  control.toolTip = view.toolTip;
  control.visible = view.visible;
  control.enabled = view.enabled;
}

// Only caption, tool-tip, visibility and colours are set; a lamp keeps the default enabled state.
// A lamp shows only when its panel shows and the lamp exists.
void ShowLamp(ControlSnapshot& control, const LampView& lamp, bool panelShown) {
  control.text = lamp.caption;
  control.toolTip = lamp.toolTip;
  control.visible = panelShown && lamp.exists;
  control.background = lamp.color;
  control.foreground = 0;  // black on every lamp colour
}

// One report file's line: where it is, or why it is not there.
std::string ReportLine(const char* what, const ReportFile& file) {
  // Gives "Flight log: <path>" when written, else "Flight log not written (<problem>): <path>".
  const std::string path = Utf8FromPath(file.path);
  if (file.written) {
    return std::string(what) + ": " + path;
  }
  return std::string(what) + " not written (" + file.problem + "): " + path;
}

}  // namespace

void ShowLastReport(MainWindowSnapshot& snapshot, const std::optional<ReportFile>& image,
                    const std::optional<ReportFile>& flightLog) {
  // With neither report the default tool-tip stays untouched.
  if (!flightLog && !image) {
    return;
  }
  std::string tip = "The last leg's reports (click to open them):";
  // The flight log's line always comes before the image's.
  if (flightLog) {
    tip += "\r\n" + ReportLine("Flight log", *flightLog);
  }
  if (image) {
    tip += "\r\n" + ReportLine("Summary image", *image);
  }
  snapshot.Control(kIdCmdStat).toolTip = tip;
}

const ControlSnapshot& MainWindowSnapshot::Control(int id) const {
  // An ID without a slot maps to kMainControlCount, one past the array, so at() throws
  // std::out_of_range instead of handing back some other control.
  return controls.at(MainControlSlot(id).value_or(kMainControlCount));
}

ControlSnapshot& MainWindowSnapshot::Control(int id) {
  return controls.at(MainControlSlot(id).value_or(kMainControlCount));
}

std::uint32_t FrameFill(std::uint32_t frameColour) {
  std::uint32_t fill = 0;
  // Only the three low bytes are blended and the top byte stays 0. Each channel is averaged with
  // 255, rounding up: 0 becomes 128 and 255 stays 255, so 0x0000FF gives 0x8080FF.
  for (int shift : {0, 8, 16}) {
    const std::uint32_t channel = (frameColour >> shift) & 0xFF;
    fill |= ((channel + 255 + 1) / 2) << shift;
  }
  return fill;
}

MainWindowSnapshot ComposeMainWindow(const MainView& view, bool fullStatus, bool keyLocked, const WindowStyle& style,
                                     double scale) {
  MainWindowSnapshot s;
  s.caption = view.caption;
  s.style = style;
  s.expanded = fullStatus;
  s.timerEnabled = view.timerEnabled;
  s.timerInterval = view.timerInterval;
  s.clientWidth = static_cast<int>(std::lround(kMainDesignWidth * scale));
  // The reduced look only lowers the height; the width is the same in both looks.
  s.clientHeight = static_cast<int>(std::lround((fullStatus ? kMainDesignHeight : kMainReducedHeight) * scale));
  // The font never drops below 6 pixels, however small the scale.
  s.fontPixels = std::max(6, static_cast<int>(std::lround(kMainFontPixels * scale)));
  const auto& entries = MainControls();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    s.controls[i].place = Scaled(entries[i].design, scale);
  }

  Show(s.Control(kIdFraGround), view.fraGround);
  s.Control(kIdFraGround).background = FrameFill(view.fraGroundColor);
  Show(s.Control(kIdFraEnroute), view.fraEnroute);
  s.Control(kIdFraEnroute).background = FrameFill(view.fraEnrouteColor);
  for (std::size_t i = 0; i < kGroundLampCount; ++i) {
    ShowLamp(s.Control(kIdLblGState0 + static_cast<int>(i)), view.lblGState[i], view.fraGround.visible);
  }
  // An en-route lamp that does not exist is skipped, so it keeps the default snapshot: hidden, no
  // text, system colours.
  for (std::size_t i = 0; i < kEnrouteLampCount; ++i) {
    if (view.lblEState[i].exists) {
      ShowLamp(s.Control(kIdLblEState0 + static_cast<int>(i)), view.lblEState[i], view.fraEnroute.visible);
    }
  }

  Show(s.Control(kIdCmdStart), view.cmdStart);
  Show(s.Control(kIdCmdAbort), view.cmdAbort);
  Show(s.Control(kIdCmdConnect), view.cmdConnect);
  Show(s.Control(kIdCmdStat), view.cmdStat);
  Show(s.Control(kIdCmdSettings), view.cmdSettings);
  Show(s.Control(kIdCmdSet0), view.cmdSet[0]);
  Show(s.Control(kIdCmdSet1), view.cmdSet[1]);
  ControlSnapshot& keyLock = s.Control(kIdCmdKeyLock);
  Show(keyLock, view.cmdKeyLock);
  // The key lock's background marks the lock; unlocked, the skin uses the system button face.
  keyLock.background = keyLocked ? kColorKeyLocked : kSystemColour;

  // The status rows show while connected and expanded; the no-connection message takes
  // their place while not connected, so the window keeps its size either way.
  const bool location = view.fraLocation.visible && fullStatus;
  Show(s.Control(kIdFraLocation), view.fraLocation);
  s.Control(kIdFraLocation).visible = location;
  Show(s.Control(kIdLblNotConnect), view.lblNotConnect);
  // Like the location frame, the no-connection message shows only in the expanded look.
  s.Control(kIdLblNotConnect).visible = view.lblNotConnect.visible && fullStatus;
  for (std::size_t row = 0; row < kStatusRowCount; ++row) {
    ControlSnapshot& title = s.Control(kIdLabel1_0 + static_cast<int>(row));
    title.text = view.Label1[row];
    title.visible = location;
    ControlSnapshot& value = s.Control(kIdLblStat0 + static_cast<int>(row));
    value.text = view.lblStat[row];
    value.visible = location;
  }
  // Only the value of status row 6 can turn dark red; its title and every other row keep the
  // system text colour.
  if (view.lblStat6DarkRed) {
    s.Control(kIdLblStat0 + 6).foreground = kColorDarkRed;
  }
  return s;
}

}  // namespace quilvane
