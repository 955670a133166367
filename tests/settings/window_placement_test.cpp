/*
 * Tests the platform-free window placement. FitToScreen pulls a position back onto a screen
 * rectangle. SaveWindowPlacement writes a window's state and normal edges under keys built from
 * its name. RestoreWindowPlacement reads them back, fits them to the screen that holds them and
 * moves the window. FakeWindow implements PlacementWindow with plain fields and notes each
 * SetNormal and Move call. A maximised window is set normal first, so its normal place is what
 * gets saved. Restore takes one screen rectangle or a list with the primary screen first.
 */
#include "settings/window_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/memory_settings_store.h"
#include "settings/settings_defaults.h"

namespace quilvane {
namespace {

// A window whose state, edges and size the test sets; it notes the calls made on it.
class FakeWindow final : public PlacementWindow {
 public:
  std::string Name() const override { return "frmMain"; }
  int State() const override { return state; }
  // Copies the normal fields into the current edges, so a maximised fake reports its normal place
  // afterwards.
  void SetNormal() override {
    calls.push_back("SetNormal");
    state = kWindowNormal;
    left = normalLeft;
    top = normalTop;
    width = normalWidth;
    height = normalHeight;
  }
  PlacementRect NormalPlace() const override { return {left, top, width, height}; }
  void Move(int newLeft, int newTop) override {
    calls.push_back("Move");
    left = newLeft;
    top = newTop;
  }

  int state = kWindowNormal;
  // The defaults give a 4000 by 3000 window at the origin, a third of each side of the 12000 by
  // 9000 screen used below.
  int left = 0, top = 0, width = 4000, height = 3000;
  int normalLeft = 0, normalTop = 0, normalWidth = 4000, normalHeight = 3000;
  std::vector<std::string> calls;
};

TEST(FitToScreen, TheRulesInTheirOrder) {
  struct Case {
    const char* what;
    int left, top, width, height;
    int expectedLeft, expectedTop;
  };
  const ScreenRect screen{0, 0, 12000, 9000};
  // With a 4000 by 3000 window, a left edge that leaves less than a tenth of the window's width on
  // screen moves to 0.9 * 12000 - 4000 = 6800, while 11600 leaves exactly 400 and stays. More than
  // nine tenths off the left or top gives 0. At the bottom, a fifth of the height showing moves
  // top to 0.9 * 9000 - 3000 = 5100, while a quarter stays. A pull-back that would go negative
  // lands at 0.
  const Case cases[] = {
      {"on the screen", 1000, 1000, 4000, 3000, 1000, 1000},
      {"less than a tenth left at the right", 14000, 1000, 4000, 3000, 6800, 1000},
      {"exactly a tenth left at the right", 11600, 1000, 4000, 3000, 11600, 1000},
      {"more than nine tenths off the left", -3700, 1000, 4000, 3000, 0, 1000},
      {"exactly nine tenths off the left", -3600, 1000, 4000, 3000, -3600, 1000},
      {"more than nine tenths off the top", 1000, -2800, 4000, 3000, 1000, 0},
      {"a fifth of the height left at the bottom", 1000, 8400, 4000, 3000, 1000, 5100},
      {"a quarter of the height left at the bottom", 1000, 8250, 4000, 3000, 1000, 8250},
      {"wider than nine tenths of the screen, off the right", 13000, 1000, 11000, 3000, 0, 1000},
      {"taller than nine tenths of the screen, off the bottom", 1000, 9500, 4000, 8500, 1000, 0},
      {"off the right and the bottom", 20000, 20000, 4000, 3000, 6800, 5100},
      {"far off the left and then right of nothing", -30000, -30000, 4000, 3000, 0, 0},
  };
  for (const Case& c : cases) {
    const WindowPosition place = FitToScreen({c.left, c.top}, c.width, c.height, screen);
    EXPECT_EQ(place.left, c.expectedLeft) << c.what;
    EXPECT_EQ(place.top, c.expectedTop) << c.what;
  }
}

TEST(FitToScreen, ASecondScreenCountsFromItsCorner) {
  const WindowPosition place = FitToScreen({1920 + 3000, 100}, 400, 300, ScreenRect{1920, 0, 1280, 1024});
  EXPECT_EQ(place.left, 1920 + 752);  // 0.9 * 1280 - 400
  EXPECT_EQ(place.top, 100);
}

TEST(WindowPlacement, ASavedPlaceIsFittedToTheScreenThatHoldsIt) {
  // The primary screen first, a second one to its right and one above it.
  const std::vector<ScreenRect> screens = {{0, 0, 1920, 1040}, {1920, 0, 1280, 984}, {0, -1080, 1920, 1050}};
  // At 3170 only 30 of the 400 columns lie on the second screen (1920 to 3200), so left becomes
  // 1920 + 0.9 * 1280 - 400 = 2672. Top 950 on the 984-high screen becomes 0.9 * 984 - 300 =
  // 585.6, rounded to 586. A point on no screen follows the primary screen's rules.
  const struct {
    int left, top;
    int wantLeft, wantTop;
    const char* why;
  } cases[] = {
      {2200, 300, 2200, 300, "wholly on the second screen: stays"},
      {1700, 300, 1700, 300, "mostly on the primary one: stays"},
      {3170, 300, 1920 + 752, 300, "a sliver left on the second screen's right: 0.9 of its width, not the primary's"},
      {2000, 950, 2000, 586, "low on the second screen: 0.9 of its own height"},
      {100, -500, 100, -500, "on the screen above: stays"},
      {-5000, -5000, 0, 0, "on none: the primary screen's rules"},
  };
  for (const auto& c : cases) {
    MemorySettingsStore store;
    FakeWindow window;
    window.width = 400;
    window.height = 300;
    window.left = c.left;
    window.top = c.top;
    // Each case saves through the store and restores into a fresh 400 by 300 window, so the fit
    // happens in restore.
    SaveWindowPlacement(window, store);
    FakeWindow reopened;
    reopened.width = 400;
    reopened.height = 300;
    RestoreWindowPlacement(reopened, store, screens);
    EXPECT_EQ(reopened.left, c.wantLeft) << c.why;
    EXPECT_EQ(reopened.top, c.wantTop) << c.why;
  }
}

TEST(WindowPlacement, FirstRunIsCentred) {
  MemorySettingsStore store;
  FakeWindow window;
  window.width = 4001;
  // An empty store gives no saved place, so the window is centred on the given screen.
  RestoreWindowPlacement(window, store, ScreenRect{0, 0, 12000, 9000});
  EXPECT_EQ(window.left, 3999);  // (12000 - 4001) / 2, the half dropped
  EXPECT_EQ(window.top, 3000);
  EXPECT_EQ(window.width, 4001) << "the size stays";
}

TEST(WindowPlacement, SavedUnderTheKeyNamesAndRestored) {
  MemorySettingsStore store;
  FakeWindow window;
  window.left = 1234;
  window.top = 567;
  SaveWindowPlacement(window, store);
  EXPECT_EQ(store.ReadValue(kWindowsSection, "State" + window.Name()), "0");
  EXPECT_EQ(store.ReadValue(kWindowsSection, "Left$frmMain"), "1234");
  EXPECT_EQ(store.ReadValue(kWindowsSection, "TopfrmMain"), "567");
  EXPECT_EQ(store.ReadValue(kWindowsSection, "WidthfrmMain"), "4000");
  EXPECT_EQ(store.ReadValue(kWindowsSection, "HeightfrmMain"), "3000");
  // One save flushes the store exactly once.
  EXPECT_EQ(store.FlushCount(), 1);

  FakeWindow reopened;
  RestoreWindowPlacement(reopened, store, ScreenRect{0, 0, 12000, 9000});
  EXPECT_EQ(reopened.left, 1234);
  EXPECT_EQ(reopened.top, 567);
}

TEST(WindowPlacement, AGivenNameReplacesTheWindowsOwn) {
  MemorySettingsStore store;
  FakeWindow window;
  // The given name is used in place of Name() to build the keys.
  SaveWindowPlacement(window, store, "frmImage");
  EXPECT_TRUE(store.ReadValue(kWindowsSection, "Left$frmImage"));
  EXPECT_FALSE(store.ReadValue(kWindowsSection, "Left$frmMain"));
}

TEST(WindowPlacement, AMaximisedWindowReopensAtItsNormalPlace) {
  MemorySettingsStore store;
  FakeWindow window;
  window.state = kWindowMaximised;
  window.left = window.top = 0;
  window.width = 12000;
  window.height = 9000;
  window.normalLeft = 2000;
  window.normalTop = 1500;
  SaveWindowPlacement(window, store);
  // Saving a maximised window calls SetNormal once and no Move, so the saved edges are the normal
  // 2000, 1500 place 4000 wide, with state 2 kept under its own key.
  EXPECT_EQ(window.calls, std::vector<std::string>{"SetNormal"});
  EXPECT_EQ(store.ReadValue(kWindowsSection, "StatefrmMain"), "2");
  EXPECT_EQ(store.ReadValue(kWindowsSection, "Left$frmMain"), "2000");
  EXPECT_EQ(store.ReadValue(kWindowsSection, "WidthfrmMain"), "4000");

  FakeWindow reopened;
  RestoreWindowPlacement(reopened, store, ScreenRect{0, 0, 12000, 9000});
  EXPECT_EQ(reopened.left, 2000);
  EXPECT_EQ(reopened.top, 1500);
  EXPECT_EQ(reopened.state, kWindowNormal) << "the state is not restored";
}

TEST(WindowPlacement, TheFitUsesTheSavedSize) {
  MemorySettingsStore store;
  store.WriteValue(kWindowsSection, "Left$frmMain", "14000");
  store.WriteValue(kWindowsSection, "TopfrmMain", "100");
  store.WriteValue(kWindowsSection, "WidthfrmMain", "2000");
  FakeWindow window;  // 4000 wide now
  // The pull-back uses the stored width of 2000, not the fake's 4000; with 4000 the result would
  // have been 6800.
  RestoreWindowPlacement(window, store, ScreenRect{0, 0, 12000, 9000});
  EXPECT_EQ(window.left, 8800);  // 0.9 * 12000 - 2000
}

TEST(WindowPlacement, DamagedValuesKeepTheirDefaults) {
  MemorySettingsStore store;
  store.WriteValue(kWindowsSection, "Left$frmMain", "left");
  store.WriteValue(kWindowsSection, "TopfrmMain", "99999");
  FakeWindow window;
  // Neither stored edge is taken, a word for left and 99999 for top, so the 4000 by 3000 window is
  // centred at 4000, 3000.
  RestoreWindowPlacement(window, store, ScreenRect{0, 0, 12000, 9000});
  EXPECT_EQ(window.left, 4000) << "nothing usable stored: centred";
  EXPECT_EQ(window.top, 3000);

  store.WriteValue(kWindowsSection, "Left$frmMain", "500");
  store.WriteValue(kWindowsSection, "TopfrmMain", "600");
  store.WriteValue(kWindowsSection, "WidthfrmMain", "wide");
  // An unreadable width leaves the valid left and top in force, and 500, 600 needs no fit.
  RestoreWindowPlacement(window, store, ScreenRect{0, 0, 12000, 9000});
  EXPECT_EQ(window.left, 500);
  EXPECT_EQ(window.top, 600);
}

}  // namespace
}  // namespace quilvane
