/*
 * Runs the Qt placement functions on a real QWidget with an in-memory store. With nothing stored,
 * RestoreWidgetPlacement centres the widget on the primary screen. A place saved by
 * SaveWidgetPlacement comes back on a fresh widget with the same object name, and that name forms
 * keys such as Left$frmMain. Tests that save first show the widget and wait until it is exposed,
 * so the position read back is one the window system has applied.
 */
#include "settings/qt_window_placement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "settings/memory_settings_store.h"
#include "settings/settings_defaults.h"

namespace quilvane {
namespace {

class QtWindowPlacementTest : public ::testing::Test {
 protected:
  QtWindowPlacementTest() {
    m_window.setObjectName("frmMain");
    m_window.resize(300, 200);
  }

  QRect Screen() const { return QGuiApplication::primaryScreen()->geometry(); }

  MemorySettingsStore m_store;
  QWidget m_window;
};

TEST_F(QtWindowPlacementTest, FirstRunIsCentredOnThePrimaryScreen) {
  RestoreWidgetPlacement(m_window, m_store);
  // Centring drops the half through integer division: a 1920-wide screen at left 0 gives (1920 -
  // 300) / 2 = 810.
  EXPECT_EQ(m_window.x(), Screen().left() + (Screen().width() - 300) / 2);
  EXPECT_EQ(m_window.y(), Screen().top() + (Screen().height() - 200) / 2);
  EXPECT_EQ(m_window.size(), QSize(300, 200));
}

TEST_F(QtWindowPlacementTest, SavedAndRestoredInLogicalPixels) {
  m_window.move(40, 30);
  m_window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
  SaveWidgetPlacement(m_window, m_store);
  EXPECT_EQ(m_store.ReadValue(kWindowsSection, "StatefrmMain"), "0");
  EXPECT_EQ(m_store.ReadValue(kWindowsSection, "Left$frmMain"), std::to_string(m_window.x()));
  EXPECT_EQ(m_store.ReadValue(kWindowsSection, "WidthfrmMain"), "300");

  QWidget reopened;
  reopened.setObjectName("frmMain");
  reopened.resize(300, 200);
  RestoreWidgetPlacement(reopened, m_store);
  EXPECT_EQ(reopened.pos(), m_window.pos());
}

TEST_F(QtWindowPlacementTest, AMaximisedWindowReopensAtItsNormalPlace) {
  m_window.move(50, 60);
  m_window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
  const QPoint normalPlace = m_window.pos();
  m_window.showMaximized();
  QTRY_VERIFY(m_window.isMaximized());
  SaveWidgetPlacement(m_window, m_store);
  // State 2 marks the maximised window, yet Left and Top hold the normal position noted before
  // maximising, not the maximised geometry.
  EXPECT_EQ(m_store.ReadValue(kWindowsSection, "StatefrmMain"), "2");
  EXPECT_EQ(m_store.ReadValue(kWindowsSection, "Left$frmMain"), std::to_string(normalPlace.x()));
  EXPECT_EQ(m_store.ReadValue(kWindowsSection, "TopfrmMain"), std::to_string(normalPlace.y()));
  EXPECT_EQ(m_store.ReadValue(kWindowsSection, "WidthfrmMain"), "300");

  QWidget reopened;
  reopened.setObjectName("frmMain");
  reopened.resize(300, 200);
  RestoreWidgetPlacement(reopened, m_store);
  EXPECT_EQ(reopened.pos(), normalPlace);
  EXPECT_FALSE(reopened.isMaximized());
}

TEST_F(QtWindowPlacementTest, APlaceOffTheScreenIsFittedBack) {
  m_store.WriteValue(kWindowsSection, "Left$frmMain", std::to_string(Screen().right() + 500));
  m_store.WriteValue(kWindowsSection, "TopfrmMain", "-190");
  RestoreWidgetPlacement(m_window, m_store);
  // A left far past the right edge is pulled back so the 300-wide window ends at 0.9 of the screen
  // width. A top of -190 leaves only 10 of its 200 rows visible, more than nine tenths off, so it
  // becomes 0.
  EXPECT_EQ(m_window.x(), Screen().left() + qRound(0.9 * Screen().width()) - 300);
  EXPECT_EQ(m_window.y(), 0);
}

}  // namespace
}  // namespace quilvane
