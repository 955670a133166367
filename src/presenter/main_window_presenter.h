#pragma once

#include <functional>

#include "monitor/auto_baton.h"
#include "monitor/connection_control.h"
#include "presenter/main_window_skin.h"
#include "presenter/main_window_snapshot.h"
#include "session/session.h"
#include "settings/settings_io.h"

namespace quilvane {

// The main window without its widgets: it decides everything the pilot sees there
// (which controls show and can be clicked, captions, colours, tool-tips, the reduced
// and expanded look and its scale, the place on the screen, the close flow, the
// unattended pilot's hand) and hands a front end's window (a MainWindowSkin) one
// snapshot to paint after every cycle, click and modal moment. The skin forwards
// the pilot's events here and decides nothing.
class MainWindowPresenter final : public WindowStacking {
 public:
  // The window of `session` painted by `skin` (both outlive it).
  MainWindowPresenter(Session& session, MainWindowSkin& skin);
  ~MainWindowPresenter() override;

  MainWindowPresenter(const MainWindowPresenter&) = delete;
  MainWindowPresenter& operator=(const MainWindowPresenter&) = delete;

  // Presses "I have the baton, BEGIN" and "Baton is free, END" as soon as they are enabled.
  void SetAutoBaton(bool on) { m_autoBaton = on; }

  // Closes the window once a leg's reports are written.
  void SetExitAfterReport(bool on) { m_exitAfterReport = on; }

  // What "Settings" does (the owner shows the settings window).
  void SetSettingsHandler(std::function<void()> handler) { m_onSettings = std::move(handler); }

  // The window's controls exist: the start-up steps (placement, caption, settings, first look).
  void Form_Load();

  // The window was activated: the first time, once the activation is done, it connects.
  void Form_Activate();

  // Timer1 ticked.
  void Timer1_Timer();

  // A control was clicked (its ID, MainControlId); clicks on a hidden or disabled one do nothing.
  void Click(int controlId);

  // The pointer moved over the window or one of its frames or leg buttons.
  void PointerMoved();

  // The client area is now this wide (the pilot sized the window): the contents follow.
  void ClientResized(int width);

  // The window is asked to close; `fromCloseBox` when the pilot used its close box or
  // menu (the key lock holds those). The close steps run and the program ends, or the
  // window stays.
  void CloseRequested(bool fromCloseBox);

  // The system is shutting down or the program was told to end: the close steps run
  // whatever the key lock says.
  void SessionEnding();

  // Paints the model now.
  void Paint();

  // The reduce/expand step.
  void RefreshLayout();

  // The snapshot painted last.
  const MainWindowSnapshot& Snapshot() const { return m_snapshot; }

  // The window's full-status flag: true while "Location + Statistics" shows.
  bool FullStatus() const;

  // How much the window is scaled against its design.
  double Scale() const { return m_scale; }

  // True once the close steps ran.
  bool Closed() const { return m_closed; }

  // Keeps the window above all others (ApplySettings), or lets it go back among them.
  void SetTopmost(bool topmost) override;

 private:
  class Placement;

  void Reduce(const WindowFacts& facts);
  void Expand(const WindowFacts& facts);
  void AfterPaint();
  void OpenLastReport();
  void RestorePlacement();
  void SavePlacement();
  int ClientHeightOf(bool expanded) const;

  Session& m_session;
  Monitor& m_monitor;
  MainWindowSkin& m_skin;
  WindowStyle m_style{kMainWindowStyle};
  MainWindowSnapshot m_snapshot;
  double m_scale = 1.0;
  bool m_loaded = false;
  bool m_closed = false;
  bool m_closingByProgram = false;
  bool m_autoBaton = false;
  bool m_exitAfterReport = false;
  bool m_pressQueued = false;
  bool m_connectShown = false;  // "Connect" showed at the last paint
  AutoBaton m_autoBatonHand;
  std::function<void()> m_onSettings;
};

}  // namespace quilvane
