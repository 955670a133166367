// What the Qt main window shows where it used to go wrong: text from the simulator as
// it is, the place kept over restarts, the fonts after a lost link, the warning above
// a window kept on top, and the window painted before each modal moment.
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>

#include "main_window_fixture.h"
#include "settings/qt_warning_dialog.h"
#include "settings/settings_defaults.h"
#include "settings/warning_model.h"
#include "util/paths.h"

namespace quilvane::testing {
namespace {

// An empty subclass, used only so this suite carries its own name.
class MainWindowLookTest : public MainWindowFixture {};

TEST_F(MainWindowLookTest, AnAircraftTitleIsShownAsItIsNeverAsMarkup) {
  // The title holds an ampersand and a tag; the label must be set to Qt::PlainText so both show
  // literally instead of being taken as rich text.
  aircraft.title = "Piper & Sons <u>Cub</u>";
  OpenWindow();
  Tick();
  auto* row = Find<QLabel>("lblStat_1");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->textFormat(), Qt::PlainText);
  EXPECT_EQ(row->text().toStdString(), "Piper & Sons <u>Cub</u> (piston)");
}

TEST_F(MainWindowLookTest, TheWindowReopensOnTheSameRectangleRunAfterRun) {
  OpenWindow();
  m_window->move(150, 90);
  // processEvents lets the move take effect before the geometry is read.
  QCoreApplication::processEvents();
  const QRect placed = m_window->geometry();
  // Three close-and-reopen rounds, each destroying the window and the session, catch a drift that
  // grows with every restart.
  for (int run = 1; run <= 3; ++run) {
    ASSERT_TRUE(m_window->close());
    m_window.reset();
    m_session.reset();
    OpenWindow();
    EXPECT_EQ(m_window->geometry(), placed) << "run " << run;
  }
}

TEST_F(MainWindowLookTest, ALostLinkAndAReconnectKeepTheFontsAndPlaces) {
  OpenWindow();
  Tick();
  const int fontPixels = Find<QLabel>("lblStat_0")->font().pixelSize();
  const QRect start = Find<QPushButton>("cmdStart")->geometry();
  const QSize size = m_window->size();
  // QFont::pixelSize is -1 for a font sized in points, so -1 here would make the comparisons below
  // prove nothing.
  ASSERT_GT(fontPixels, 0);

  // With -1 the fake transport answers no sends, and the next tick drops the link and shows the
  // connect button.
  m_transport->faults().unansweredSends = -1;
  Tick();
  ASSERT_TRUE(Shows("cmdConnect"));
  QCoreApplication::processEvents();
  EXPECT_EQ(Find<QLabel>("lblNotConnect")->font().pixelSize(), fontPixels);
  EXPECT_EQ(m_window->size(), size) << "the not-connected look keeps the window's size";

  // Setting it back to 0 makes sends answered again before the reconnect.
  m_transport->faults().unansweredSends = 0;
  Click("cmdConnect");
  Tick();
  QCoreApplication::processEvents();
  EXPECT_EQ(Find<QLabel>("lblStat_0")->font().pixelSize(), fontPixels);
  EXPECT_EQ(Find<QPushButton>("cmdStart")->geometry(), start);
}

TEST_F(MainWindowLookTest, TheErrorCountTurnsDarkRedWithTheFirstError) {
  OpenWindow();
  Tick();
  Click("cmdStart");
  Tick();
  TakeOff();
  auto* errors = Find<QLabel>("lblStat_6");
  ASSERT_NE(errors, nullptr);
  // rfind with position 0 is a starts-with test on the error count.
  EXPECT_EQ(errors->text().toStdString().rfind("0, Overspeed: ", 0), 0u) << errors->text().toStdString();
  // With no errors the row keeps the window's own text colour.
  EXPECT_EQ(errors->palette().color(QPalette::WindowText), m_window->palette().color(QPalette::WindowText));

  aircraft.slew = true;  // a rule broken en route: one error
  Tick();
  Tick();
  EXPECT_EQ(errors->text().toStdString().rfind("1, Overspeed: ", 0), 0u) << errors->text().toStdString();
  // One error turns the row's text to (192, 0, 0).
  EXPECT_EQ(errors->palette().color(QPalette::WindowText), QColor(192, 0, 0));
}

// En route with a red lamp, reduced, and after a reconnect: the states the
// documentation pictures both windows in (QUILVANE_SCREENSHOTS=DIR saves them there;
// tests/win/window_pictures.cpp takes the Windows ones).
TEST_F(MainWindowLookTest, EnRouteWithARedLampThenReducedThenReconnected) {
  const char* folder = std::getenv("QUILVANE_SCREENSHOTS");
  // Pictures are saved only when QUILVANE_SCREENSHOTS names a folder; otherwise the lambda does
  // nothing.
  const auto picture = [&](const char* name) {
    if (folder != nullptr) {
      m_window->grab().save(QString(folder) + "/" + name);
    }
  };
  bool inside = true;
  OpenWindow(1);
  // The pointer source returns the frame's centre or a point 200 pixels past its bottom-right
  // corner, so flipping inside moves the pointer without a real mouse.
  m_window->SetPointerSource([&] {
    const QRect frame = m_window->frameGeometry();
    return inside ? frame.center() : frame.bottomRight() + QPoint(200, 200);
  });
  Tick();
  Click("cmdStart");
  Tick();
  TakeOff();
  aircraft.slew = true;
  Tick();
  Tick();
  ASSERT_TRUE(Shows("fraEnroute"));
  EXPECT_EQ(LampColor("lblEState_3"), 255u) << "\"Slew off\" red";
  picture("qt-en-route.png");

  const int expandedHeight = m_window->height();
  inside = false;
  // A single tick with the pointer outside reduces the window, and the red lamp stays red while it
  // is reduced.
  Tick();
  ASSERT_FALSE(m_window->FullStatus());
  EXPECT_LT(m_window->height(), expandedHeight);
  EXPECT_EQ(LampColor("lblEState_3"), 255u);
  picture("qt-reduced.png");

  inside = true;
  // The link is lost with the pointer inside; after the reconnect the window must be expanded to
  // its old height, still en route with the same red lamp.
  m_transport->faults().unansweredSends = -1;
  Tick();
  ASSERT_TRUE(Shows("cmdConnect"));
  m_transport->faults().unansweredSends = 0;
  Click("cmdConnect");
  Tick();
  EXPECT_TRUE(m_window->FullStatus());
  EXPECT_EQ(m_window->height(), expandedHeight);
  EXPECT_EQ(Caption("cmdStart"), "En-Route...");
  EXPECT_EQ(LampColor("lblEState_3"), 255u);
  picture("qt-reconnected.png");
}

TEST_F(MainWindowLookTest, FullStatusNamesAndOpensTheLastLegsReports) {
  m_mapService = "http://127.0.0.1:9";  // no map: the stand-by map is drawn
  OpenWindow(0, true);
  Tick();
  auto* status = Find<QPushButton>("cmdStat");
  ASSERT_NE(status, nullptr);
  // Before any leg the tooltip is empty, and a click opens nothing.
  EXPECT_TRUE(status->toolTip().isEmpty()) << "no leg reported yet";
  Click("cmdStat");
  EXPECT_TRUE(m_ui.opened.empty());

  Click("cmdStart");
  TakeOff();
  aircraft.onGround = true;
  aircraft.groundSpeedKnots = 3;
  aircraft.indicatedKnots = 3;
  // TickUntil gives up after five ticks.
  ASSERT_TRUE(TickUntil(Landed, 5));
  Tick();
  Click("cmdStart");  // "Baton is free, END": the reports are written
  // qWaitFor polls until a report is written and returns false once its default timeout runs out.
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_session->Reports().ReportsWritten() > 0; }));
  Tick();
  m_ui.opened.clear();  // the flight log opened by itself at the leg's end

  const std::string tip = status->toolTip().toStdString();
  ASSERT_TRUE(m_session->Reports().LastFlightLog().has_value());
  const std::filesystem::path log = m_session->Reports().LastFlightLog()->path;
  const std::filesystem::path image = m_session->Reports().LastImage()->path;
  // The tooltip must name both report paths, written with Utf8FromPath.
  EXPECT_NE(tip.find("Flight log: " + Utf8FromPath(log)), std::string::npos) << tip;
  EXPECT_NE(tip.find("Summary image: " + Utf8FromPath(image)), std::string::npos) << tip;
  EXPECT_TRUE(std::filesystem::exists(log));
  Click("cmdStat");
  // The click opens the flight log first, then the image.
  EXPECT_EQ(m_ui.opened, (std::vector<std::filesystem::path>{log, image}));
}

TEST_F(MainWindowLookTest, TheLampsArePaintedBeforeTheWarningAboutThem) {
  // Realism settings a relay does not allow, from the first cycle on.
  std::ofstream(m_folder / "appdata" / "Microsoft" / "FS9" / "FS9.CFG")
      << "[REALISM]\nCrashDetection=0\nStressDamage=True\nUnlimitedFuel=False\nCrashTolerance=1.5\n"
      << "[Weather]\nLoadWeather=1\nDownloadWindsAloft=1\nDisableTurbulence=0\n";
  std::vector<std::uint32_t> realismLamp;
  // onRun samples lamp 6 of the ground panel at the moment the warning dialog runs, so the lamp
  // has already been painted.
  m_warningDialog.onRun = [&] { realismLamp.push_back(LampColor("lblGState_6")); };
  OpenWindow();
  Tick();
  ASSERT_FALSE(realismLamp.empty()) << "the realism warning came";
  // front() is the colour at the first warning.
  EXPECT_EQ(realismLamp.front(), 255u) << "red on the screen while the warning shows";
}

TEST_F(MainWindowLookTest, TheWarningStaysAboveAMainWindowKeptOnTop) {
  // KeepOnTop is stored before opening, so the window is built with the stays-on-top flag.
  settingsStore.WriteValue(kSettingsSection, "KeepOnTop", "1");
  OpenWindow();
  ASSERT_TRUE(m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  QtWarningDialog dialog;
  dialog.SetParentWindow(m_window.get());
  WarningModel model;
  model.Open("Possibly incorrect reality-settings", "Attention!");
  bool onTop = false;
  QWidget* over = nullptr;
  // The zero-delay timer fires inside the dialog's event loop, notes the modal widget's flags and
  // parent, then closes it so that Run returns; an ASSERT here leaves only the lambda.
  QTimer::singleShot(0, [&] {
    QWidget* shown = QApplication::activeModalWidget();
    ASSERT_NE(shown, nullptr);
    onTop = shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    over = shown->parentWidget();
    shown->close();
  });
  dialog.Run(model);
  EXPECT_TRUE(onTop);
  EXPECT_EQ(over, m_window.get());
}

}  // namespace
}  // namespace quilvane::testing
