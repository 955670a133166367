// The main window's conformance scenarios (tests/conformance/main_window_scenarios.h)
// played against the Qt window offscreen; the Windows program plays the same table
// under Wine (tests/win/window_conformance.cpp).
#include <QGroupBox>
#include <QTest>

#include "conformance/main_window_scenarios.h"
#include "main_window_fixture.h"

namespace quilvane::testing {
namespace {

using conformance::Expect;
using conformance::Scenario;
using conformance::Step;

// Each test plays one row of the shared scenario table, picked by the parameter index. Play turns
// a step into input on the window or into a link fault, and ExpectShows compares each control the
// row lists with what the window shows.
class MainWindowConformanceTest : public MainWindowFixture, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void Play(Step step) {
    switch (step) {
      case Step::kStartWithoutSimulator:
        // This is cleared before Open because OpenWindow reads it to make the first connect fail
        // and then waits for the message that tells the pilot.
        m_simulatorAtStart = false;
        Open();
        break;
      case Step::kStartBesideSimulator:
        Open();
        Tick();
        break;
      case Step::kBegin: Click("cmdStart"); break;
      case Step::kKeyLockOn: Click("cmdKeyLock"); break;
      case Step::kKeyLockKept:
        // The answer to the key lock question is set before the click: No keeps the lock and Yes
        // releases it.
        m_ui.yesNoAnswer = false;
        Click("cmdKeyLock");
        break;
      case Step::kKeyLockReleased:
        m_ui.yesNoAnswer = true;
        Click("cmdKeyLock");
        break;
      case Step::kCloseBox: m_window->close(); break;
      // -1 leaves every send unanswered until kReconnect sets it back to 0. The cycles run below
      // are what notice the loss.
      case Step::kLoseLink: m_transport->faults().unansweredSends = -1; break;
      case Step::kReconnect:
        m_transport->faults().unansweredSends = 0;
        Click("cmdConnect");
        break;
      // Only the flag changes here. The pointer source installed in Open reads it on every query.
      case Step::kPointerLeaves: m_pointerInside = false; break;
      case Step::kPointerComesBack: m_pointerInside = true; break;
      case Step::kTakeOff: TakeOff(); break;
    }
    // The cycles that follow, as the timer would run them.
    for (int i = 0; i < 2 && m_window->isVisible(); ++i) {
      Tick();
    }
    QCoreApplication::processEvents();
  }

  void Open() {
    aircraft.title = conformance::kParkedTitle;
    OpenWindow(Played().reduceNoFocus ? 1 : 0);
    m_window->SetPointerSource([this] {
      const QRect frame = m_window->frameGeometry();
      // Inside is the frame's centre. Outside is 200 pixels right of and below the bottom-right
      // corner, so it never falls within the frame.
      return m_pointerInside ? frame.center() : frame.bottomRight() + QPoint(200, 200);
    });
  }

  const Scenario& Played() const { return conformance::MainWindowScenarios()[GetParam()]; }

  // What the control shows as text: a button's caption, a label's text, a frame's title.
  QString TextOf(QWidget* widget) {
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      // Qt shows a doubled ampersand as one literal &, so the caption is undoubled before it is
      // compared with the scenario's text.
      return button->text().replace("&&", "&");
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      return label->text();
    }
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
      return frame->title();
    }
    return {};
  }

  bool m_pointerInside = true;

  void ExpectShows(const Expect& e) {
    auto* widget = Find<QWidget>(e.control);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->isVisibleTo(m_window.get()), e.visible) << e.control;
    if (e.visible) {
      // Enabled is checked only for a control that shows, so a hidden control passes whatever its
      // enabled state.
      EXPECT_EQ(widget->isEnabled(), e.enabled) << e.control;
    }
    if (e.text != nullptr) {
      // The scenario's text is a prefix, so a caption that goes on past it still matches.
      EXPECT_TRUE(TextOf(widget).startsWith(QString::fromLatin1(e.text)))
          << e.control << " reads \"" << TextOf(widget).toStdString() << "\"";
    }
  }
};

TEST_P(MainWindowConformanceTest, ShowsWhatTheScenarioSays) {
  const Scenario& scenario = Played();
  SCOPED_TRACE(scenario.name);
  for (const Step step : scenario.steps) {
    Play(step);
    // A fatal failure inside a step, such as a Click on a control that can't be clicked, ends the
    // scenario here.
    if (::testing::Test::HasFatalFailure()) {
      return;
    }
  }
  // A scenario that ends the program checks only that the window is hidden and the presenter is
  // closed. Its expected controls are not looked at.
  if (scenario.programEnds) {
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(m_window->Presenter().Closed());
    return;
  }
  for (const Expect& e : scenario.expected) {
    ExpectShows(e);
  }
}

// There is one test per table row, named by its index. The range is read from the table when the
// tests are registered.
INSTANTIATE_TEST_SUITE_P(Table, MainWindowConformanceTest,
                         ::testing::Range<std::size_t>(0, conformance::MainWindowScenarios().size()));

}  // namespace
}  // namespace quilvane::testing
