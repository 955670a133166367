#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

#include "app/qt_window_style.h"
#include "presenter/main_window_presenter.h"
#include "presenter/main_window_skin.h"
#include "session/session.h"

namespace quilvane {

// The main window in Qt: one widget per control of the main window's table, placed
// and painted from the presenter's snapshot, every click, pointer move, resize and
// close handed to the presenter (MainWindowPresenter), which decides everything.
// Controls carry their names as object names; members of a control array are
// "<name>_<index>" with the index also in the property "index".
class frmMain final : public QWidget, public MainWindowSkin {
  Q_OBJECT

 public:
  // The window of `session` (which outlives it); runs the start-up steps (Form_Load).
  explicit frmMain(Session& session, QWidget* parent = nullptr);
  ~frmMain() override;

  // The presenter that decides what the window shows.
  MainWindowPresenter& Presenter() { return m_presenter; }

  // Paints the model now (after the settings were saved, and in the tests).
  void Paint() { m_presenter.Paint(); }

  // The reduce/expand step.
  void RefreshLayout() { m_presenter.RefreshLayout(); }

  // The window's full-status flag: true while "Location + Statistics" shows.
  bool FullStatus() const { return m_presenter.FullStatus(); }

  // Where the pointer is, in screen pixels (the system's pointer unless a test sets another source).
  void SetPointerSource(std::function<QPoint()> source) { m_pointer = std::move(source); }

  // Presses "I have the baton, BEGIN" and "Baton is free, END" as soon as they are enabled.
  void SetAutoBaton(bool on) { m_presenter.SetAutoBaton(on); }

  // Closes the window once a leg's reports are written.
  void SetExitAfterReport(bool on) { m_presenter.SetExitAfterReport(on); }

  // Timer1, which drives the monitor cycle.
  QTimer& Timer1() { return m_timer1; }

  // The window-style object attached at start-up.
  clsWindowStyle& WindowStyleObject() { return m_windowStyle; }

  // The skin's part (MainWindowSkin).
  void Paint(const MainWindowSnapshot& snapshot) override;
  WindowFacts Facts() const override;
  void PlaceClientArea(const WindowRect& client) override;
  void SetNormalState() override;
  void Later(std::function<void()> step) override;
  void EndProgram() override;

 signals:
  // "Settings" was clicked: whoever owns the settings window shows it.
  void settingsRequested();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void PaintControl(std::size_t slot, const ControlSnapshot& control);

  QTimer m_timer1;
  clsWindowStyle m_windowStyle;
  std::array<QWidget*, kMainControlCount> m_controls{};
  std::function<QPoint()> m_pointer;
  int m_focusRequest = 0;
  int m_fontPixels = 0;
  bool m_ending = false;       // the presenter ended the program: the close goes through
  bool m_inCloseEvent = false;  // the pilot's close is being decided
  MainWindowPresenter m_presenter;
};

}  // namespace quilvane
