// Reducing the main window to its lamp panels while the pointer is elsewhere, and
// expanding it when the pointer comes back.
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <cstdlib>

#include "main_window_fixture.h"
#include "settings/memory_settings_store.h"
#include "settings/qt_window_placement.h"

namespace quilvane::testing {
namespace {

class ReduceExpandTest : public MainWindowFixture {
 protected:
  // Puts the pointer inside the window or well away from it.
  void PointerInside(bool inside) {
    m_inside = inside;
    m_window->SetPointerSource([this] {
      const QRect frame = m_window->frameGeometry();
      return m_inside ? frame.center() : frame.bottomRight() + QPoint(200, 200);
    });
  }

  // A mouse move over the window, as the pilot's pointer makes it.
  void MoveMouseOverWindow() {
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), m_window->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &move);
  }

  bool m_inside = true;
};

TEST_F(ReduceExpandTest, WithReduceNoFocusThePointerLeavingReducesAndComingBackExpands) {
  OpenWindow(1);
  PointerInside(true);
  Tick();
  ASSERT_TRUE(m_window->FullStatus());
  const int fullHeight = m_window->height();

  PointerInside(false);
  Tick();
  EXPECT_FALSE(m_window->FullStatus()) << "reduced at the next cycle";
  EXPECT_FALSE(Shows("fraLocation"));
  EXPECT_TRUE(Shows("fraGround"));
  EXPECT_LT(m_window->height(), fullHeight);
  EXPECT_TRUE(m_window->windowFlags().testFlag(Qt::FramelessWindowHint)) << "no title bar";
  EXPECT_FALSE(m_window->windowFlags().testFlag(Qt::WindowSystemMenuHint)) << "no control box";
  EXPECT_TRUE(m_window->isVisible());
  // For the documentation: QUILVANE_SCREENSHOTS=DIR saves the reduced window there.
  if (const char* folder = std::getenv("QUILVANE_SCREENSHOTS")) {
    m_window->grab().save(QString(folder) + "/main-window-reduced.png");
  }

  // The status rows are not written while reduced.
  const QString before = Find<QLabel>("lblStat_3")->text();
  Tick();
  EXPECT_EQ(Find<QLabel>("lblStat_3")->text(), before);

  // A right click on the reduced window opens its menu to move or close it.
  QTest::mouseClick(m_window.get(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  QMenu* menu = m_window->WindowStyleObject().SysMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_NE(menu->findChild<QAction*>("SysMenuMove"), nullptr);
  EXPECT_NE(menu->findChild<QAction*>("SysMenuClose"), nullptr);
  menu->close();

  // Entering expands at once, without waiting for a cycle.
  PointerInside(true);
  MoveMouseOverWindow();
  EXPECT_TRUE(m_window->FullStatus());
  EXPECT_TRUE(Shows("fraLocation"));
  EXPECT_FALSE(m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(m_window->windowFlags().testFlag(Qt::WindowSystemMenuHint));
  EXPECT_EQ(m_window->height(), fullHeight);
  Tick();
  EXPECT_NE(Find<QLabel>("lblStat_3")->text(), before) << "rows written again";

  // No menu on a right click while expanded.
  QTest::mouseClick(m_window.get(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_FALSE(m_window->WindowStyleObject().SysMenu() != nullptr &&
               m_window->WindowStyleObject().SysMenu()->isVisible());
}

TEST_F(ReduceExpandTest, WithoutReduceNoFocusTheWindowNeverReducesAndAReducedOneExpands) {
  OpenWindow(0);
  PointerInside(false);
  Tick();
  Tick();
  EXPECT_TRUE(m_window->FullStatus());
  EXPECT_TRUE(Shows("fraLocation"));

  m_session->CurrentSettings().ReduceNoFocus = 1;
  Tick();
  ASSERT_FALSE(m_window->FullStatus());
  m_session->CurrentSettings().ReduceNoFocus = 0;
  Tick();
  EXPECT_TRUE(m_window->FullStatus()) << "expanded at the next refresh";
}

TEST_F(ReduceExpandTest, TheSavedPlaceIsTheExpandedWindowsWithFullStatusOnOrOff) {
  // The place saved is the client area of the expanded window, in screen pixels.
  MemorySettingsStore closedExpanded;
  for (const bool reduced : {false, true}) {
    settingsStore = MemorySettingsStore();
    OpenWindow(1);
    PointerInside(true);
    Tick();
    m_window->move(73, 41);
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_window->FullStatus());
    const QRect expanded = m_window->geometry();
    if (reduced) {
      PointerInside(false);
      Tick();
      ASSERT_FALSE(m_window->FullStatus());
    }
    // Closed reduced, it must not reopen lower and shorter; closed expanded, not higher and taller.
    ASSERT_TRUE(m_window->close());
    EXPECT_EQ(settingsStore.ReadValue("Windows", "Left$frmMain"), std::to_string(expanded.x()));
    EXPECT_EQ(settingsStore.ReadValue("Windows", "TopfrmMain"), std::to_string(expanded.y()));
    EXPECT_EQ(settingsStore.ReadValue("Windows", "HeightfrmMain"), std::to_string(expanded.height()));
    if (!reduced) {
      closedExpanded = settingsStore;
    } else {
      EXPECT_EQ(settingsStore.Values(), closedExpanded.Values());
    }
    m_window.reset();
    m_session.reset();
  }
}

TEST_F(ReduceExpandTest, NotConnectedTheWindowStaysExpanded) {
  OpenWindow(1);
  PointerInside(false);
  m_session->Connection().Disconnect();
  m_window->Paint();
  EXPECT_FALSE(m_window->Timer1().isActive());
  EXPECT_TRUE(Shows("cmdConnect"));
  EXPECT_TRUE(Shows("lblNotConnect"));
  m_window->RefreshLayout();
  EXPECT_TRUE(m_window->FullStatus());
}

}  // namespace
}  // namespace quilvane::testing
