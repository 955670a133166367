#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

#include "app/qt_window_style.h"
#include "monitor/auto_baton.h"
#include "monitor/main_view.h"
#include "session/session.h"
#include "settings/settings_io.h"

namespace quilvane {

// The main window: paints the monitor's MainView model (lamp panels, status rows,
// buttons, the key lock, the no-connection text), forwards clicks to the monitor
// and the connection control, runs Timer1, and reduces to its lamp panels while
// the pointer is elsewhere. Every decision is taken by the core; this class only
// paints and forwards. Controls carry their names as object names; members of a
// control array are "<name>_<index>" with the index also in the property "index".
class frmMain final : public QWidget {
  Q_OBJECT

 public:
  // The window of `session` (which outlives it); runs the start-up steps (Form_Load).
  explicit frmMain(Session& session, QWidget* parent = nullptr);
  ~frmMain() override;

  // Paints the model onto the widgets and follows Timer1's state; after every cycle and click.
  void Paint();

  // The reduce/expand step.
  void RefreshLayout();

  // The window's full-status flag: true while "Location + Statistics" shows.
  bool FullStatus() const;

  // Where the pointer is, in screen pixels (the system's pointer unless a test sets another source).
  void SetPointerSource(std::function<QPoint()> source) { m_pointer = std::move(source); }

  // Presses "I have the baton, BEGIN" and "Baton is free, END" as soon as they are enabled.
  void SetAutoBaton(bool on) { m_autoBaton = on; }

  // Closes the window once a leg's reports are written.
  void SetExitAfterReport(bool on) { m_exitAfterReport = on; }

  // Timer1, which drives the monitor cycle.
  QTimer& Timer1() { return m_timer1; }

  // The window-style object attached at start-up.
  clsWindowStyle& WindowStyleObject() { return m_windowStyle; }

 signals:
  // "Settings" was clicked: whoever owns the settings window shows it.
  void settingsRequested();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Building, one part per concern (frm_main_*.cpp).
  QWidget* BuildLampPanels();
  QWidget* BuildButtons();
  QWidget* BuildSmallButtons();
  QGroupBox* BuildStatusPanel();

  // Painting, one part per concern.
  void PaintLamps(const MainView& view);
  void PaintButtons(const MainView& view);
  void PaintStatus(const MainView& view);
  void FollowTimer(const MainView& view);

  // Click handlers.
  void Timer1_Timer();
  void cmdStart_Click();
  void cmdAbort_Click();
  void cmdConnect_Click();
  void cmdKeyLock_Click();
  void cmdSet_Click(int index);
  void cmdSettings_Click();
  void Form_Activate();
  void AfterPaint();

  // Reduce and expand.
  void Reduce();
  void Expand();
  void ScaleContents();
  bool PointerInside() const;

  // Keeps the window on top through its window-style object, as the settings say.
  class Stacking final : public WindowStacking {
   public:
    explicit Stacking(clsWindowStyle& style) : m_style(style) {}
    void SetTopmost(bool topmost) override;

   private:
    clsWindowStyle& m_style;
  };

  Session& m_session;
  Monitor& m_monitor;
  QTimer m_timer1;
  clsWindowStyle m_windowStyle;
  Stacking m_stacking{m_windowStyle};

  QGroupBox* m_fraGround = nullptr;
  QGroupBox* m_fraEnroute = nullptr;
  QGroupBox* m_fraLocation = nullptr;
  std::array<QLabel*, kGroundLampCount> m_lblGState{};
  std::array<QLabel*, kEnrouteLampCount> m_lblEState{};
  std::array<QLabel*, kStatusRowCount> m_Label1{};
  std::array<QLabel*, kStatusRowCount> m_lblStat{};
  QLabel* m_lblNotConnect = nullptr;
  QPushButton* m_cmdStart = nullptr;
  QPushButton* m_cmdAbort = nullptr;
  QPushButton* m_cmdConnect = nullptr;
  QPushButton* m_cmdKeyLock = nullptr;
  QPushButton* m_cmdSettings = nullptr;
  QPushButton* m_cmdStat = nullptr;
  std::array<QPushButton*, 2> m_cmdSet{};

  std::function<QPoint()> m_pointer;
  bool m_autoBaton = false;
  AutoBaton m_autoBatonHand;
  bool m_exitAfterReport = false;
  bool m_closingByProgram = false;  // a close of ours, not the pilot's close box or menu
  bool m_pressQueued = false;
  bool m_lookChanged = false;      // connected or not-connected look switched: fit the window
  bool m_layoutSuspended = false;  // no rescaling while reducing or expanding
  int m_reducedBy = 0;             // pixels taken off by the last reduce, given back by the expand
  QSize m_designSize;              // the expanded window's size at first showing
  int m_baseFontPointSize = 0;
  double m_scale = 1.0;
};

}  // namespace quilvane
