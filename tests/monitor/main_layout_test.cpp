// The main window's reduce/expand decision, its geometry and the window style words.
#include "monitor/main_layout.h"

#include <gtest/gtest.h>

#include "monitor/window_style.h"

namespace quilvane {
namespace {

// Pairs one set of inputs with the step DecideLayoutStep must return; the braces in the
// instantiation below fill LayoutInputs in its field order.
struct LayoutCase {
  LayoutInputs inputs;
  LayoutStep expected;
};

// Value-parameterised fixture: the one test body runs once for each LayoutCase in the Cases
// instantiation.
class LayoutStepTest : public ::testing::TestWithParam<LayoutCase> {};

// From the cases: reducing needs a normal window, reduceNoFocus exactly 1, the timer on, the
// pointer outside and the window full; expanding needs the pointer inside or the timer off, and a
// window already in the wanted form gets kNone.
TEST_P(LayoutStepTest, DecidesByTheSettingTheLinkAndThePointer) {
  EXPECT_EQ(DecideLayoutStep(GetParam().inputs), GetParam().expected);
}

// Fields: normalState, reduceNoFocus, timerEnabled, pointerInside, fullStatus.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutStepTest,
                         ::testing::Values(LayoutCase{{true, 1, true, false, true}, LayoutStep::kReduce},
                                           LayoutCase{{true, 1, true, true, false}, LayoutStep::kExpand},
                                           LayoutCase{{true, 1, true, true, true}, LayoutStep::kNone},
                                           LayoutCase{{true, 1, true, false, false}, LayoutStep::kNone},
                                           // Not connected: always expanded.
                                           LayoutCase{{true, 1, false, false, true}, LayoutStep::kNone},
                                           LayoutCase{{true, 1, false, false, false}, LayoutStep::kExpand},
                                           // ReduceNoFocus off (or any value but 1): never reduced.
                                           LayoutCase{{true, 0, true, false, true}, LayoutStep::kNone},
                                           LayoutCase{{true, 2, true, false, true}, LayoutStep::kNone},
                                           LayoutCase{{true, 0, true, false, false}, LayoutStep::kExpand},
                                           // Minimised or maximised: left alone.
                                           LayoutCase{{false, 1, true, false, true}, LayoutStep::kNone},
                                           LayoutCase{{false, 0, true, false, false}, LayoutStep::kNone}));

// The rect is x, y, width, height, so the right edge is 100 + 200 = 300 and the bottom 50 + 80 =
// 130; both edges count as inside, one unit past either is outside.
TEST(LayoutGeometryTest, EdgesCountAsInside) {
  const WindowRect rect{100, 50, 200, 80};
  EXPECT_TRUE(ContainsPoint(rect, 100, 50));
  EXPECT_TRUE(ContainsPoint(rect, 300, 130));
  EXPECT_FALSE(ContainsPoint(rect, 301, 130));
  EXPECT_FALSE(ContainsPoint(rect, 99, 60));
  EXPECT_FALSE(ContainsPoint(rect, 150, 131));
}

// Worked numbers: with a caption of 22 and a location frame of 180, y goes 50 to 72 and height 420
// to 420 - 22 - 180 = 218; ExpandedFrame with the same two values gives back 50 and 420.
TEST(LayoutGeometryTest, ReducingKeepsThePanelsInPlaceAndExpandingUndoesIt) {
  const WindowRect frame{100, 50, 400, 420};
  const WindowRect reduced = ReducedFrame(frame, 22, 180);
  EXPECT_EQ(reduced.x, 100);
  EXPECT_EQ(reduced.y, 72) << "down by the caption";
  EXPECT_EQ(reduced.width, 400);
  EXPECT_EQ(reduced.height, 218) << "shorter by the caption and the location frame";
  const WindowRect back = ExpandedFrame(reduced, 22, 180);
  EXPECT_EQ(back.y, frame.y);
  EXPECT_EQ(back.height, frame.height);
}

// The scale is new width over design width, 600 / 400 = 1.5, clamped to 0.5 and 3.0: 100 / 400 =
// 0.25 reads 0.5 and 4000 / 400 = 10 reads 3.0; a design width of 0 gives 1.0 instead of a
// division by zero.
TEST(LayoutGeometryTest, ScaleFollowsTheWidthWithinBounds) {
  EXPECT_DOUBLE_EQ(LayoutScale(400, 400), 1.0);
  EXPECT_DOUBLE_EQ(LayoutScale(400, 600), 1.5);
  EXPECT_DOUBLE_EQ(LayoutScale(400, 100), 0.5);
  EXPECT_DOUBLE_EQ(LayoutScale(400, 4000), 3.0);
  EXPECT_DOUBLE_EQ(LayoutScale(0, 400), 1.0) << "no design size yet";
}

// Reducing clears just the caption and system-menu bits of kMainWindowStyle and sets AutoSysMenu;
// expanding sets both bits again and clears AutoSysMenu, so the style word comes back unchanged.
TEST(WindowStyleTest, ReducedMainWindowHasNeitherCaptionNorControlBoxButItsMenu) {
  WindowStyle style(kMainWindowStyle);
  ApplyExpandedStyle(style, false);
  EXPECT_FALSE(style.Titlebar());
  EXPECT_FALSE(style.ControlBox());
  EXPECT_TRUE(style.AutoSysMenu());
  EXPECT_TRUE(style.Sizable()) << "other bits stay";
  EXPECT_EQ(style.Style(), kMainWindowStyle & ~(kStyleCaption | kStyleSysMenu));
  ApplyExpandedStyle(style, true);
  EXPECT_EQ(style.Style(), kMainWindowStyle);
  EXPECT_FALSE(style.AutoSysMenu());
}

// Either of the two bits alone makes Titlebar true, so clearing only one of them still leaves the
// window reading as titled.
TEST(WindowStyleTest, TitlebarReadsTrueWithEitherOfItsTwoBits) {
  EXPECT_TRUE(WindowStyle(0x800000).Titlebar());
  EXPECT_TRUE(WindowStyle(0x400000).Titlebar());
  EXPECT_FALSE(WindowStyle(0).Titlebar());
}

// Each setter owns one bit: the max, min, sizable and control-box setters fill the style word, the
// tool-window, top-most and what's-this setters fill the extended word, and clearing TopMost
// removes only its bit.
TEST(WindowStyleTest, EachPropertyOwnsItsBit) {
  WindowStyle style;
  style.SetMaxButton(true);
  EXPECT_EQ(style.Style(), 0x10000u);
  style.SetMinButton(true);
  style.SetSizable(true);
  style.SetControlBox(true);
  EXPECT_EQ(style.Style(), 0x10000u | 0x20000u | 0x40000u | 0x80000u);
  style.SetToolWindow(true);
  style.SetTopMost(true);
  style.SetWhatsThisButton(true);
  EXPECT_EQ(style.ExStyle(), 0x80u | 0x8u | 0x400u);
  style.SetTopMost(false);
  EXPECT_EQ(style.ExStyle(), 0x80u | 0x400u);
  // Decorations reads the same bits back; the help button follows SetWhatsThisButton, and titleBar
  // is false because no caption bit was ever set.
  const WindowDecorations d = style.Decorations();
  EXPECT_TRUE(d.maxButton && d.minButton && d.sizable && d.controlBox && d.toolWindow && d.helpButton);
  EXPECT_FALSE(d.topMost || d.titleBar);
}

}  // namespace
}  // namespace quilvane
