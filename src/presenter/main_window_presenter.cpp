#include "presenter/main_window_presenter.h"

#include <cmath>

#include "monitor/main_layout.h"

namespace quilvane {

// The window's client area as the placement rules see it: where it stands on the
// screen and the size of the expanded window, whatever the look, so that a window
// closed while reduced reopens where it was.
class MainWindowPresenter::Placement final : public PlacementWindow {
 public:
  explicit Placement(MainWindowPresenter& owner) : m_owner(owner) {}

  std::string Name() const override { return "frmMain"; }
  int State() const override {
    switch (m_owner.m_skin.Facts().state) {
      case WindowShowState::kMinimised: return kWindowMinimised;
      case WindowShowState::kMaximised: return kWindowMaximised;
      case WindowShowState::kNormal: break;
    }
    return kWindowNormal;
  }
  void SetNormal() override { m_owner.m_skin.SetNormalState(); }
  PlacementRect NormalPlace() const override {
    const WindowRect client = m_owner.m_skin.Facts().client;
    return {client.x, client.y, static_cast<int>(std::lround(kMainDesignWidth * m_owner.m_scale)),
            m_owner.ClientHeightOf(true)};
  }
  void Move(int left, int top) override {
    m_owner.m_skin.PlaceClientArea({left, top, Width(), m_owner.ClientHeightOf(m_owner.FullStatus())});
  }

 private:
  MainWindowPresenter& m_owner;
};

MainWindowPresenter::MainWindowPresenter(Session& session, MainWindowSkin& skin)
    : m_session(session), m_monitor(session.GetMonitor()), m_skin(skin) {
  m_monitor.SetRefreshLayout([this] { RefreshLayout(); });
  m_session.AttachMainWindow(
      this, [this] { RestorePlacement(); }, [this] { SavePlacement(); });
  m_session.SetBeforeModal([this] { Paint(); });
}

MainWindowPresenter::~MainWindowPresenter() {
  m_session.SetBeforeModal({});
  m_session.AttachMainWindow(nullptr, {}, {});
  m_monitor.SetRefreshLayout({});
}

bool MainWindowPresenter::FullStatus() const {
  return m_monitor.FullStatus();
}

int MainWindowPresenter::ClientHeightOf(bool expanded) const {
  return static_cast<int>(std::lround((expanded ? kMainDesignHeight : kMainReducedHeight) * m_scale));
}

void MainWindowPresenter::Form_Load() {
  m_session.Connection().StartUp();
  m_loaded = true;
  Paint();
}

void MainWindowPresenter::Form_Activate() {
  // Connecting opens message boxes: the activation finishes first.
  m_skin.Later([this] {
    if (!m_closed) {
      m_session.Activate();
      Paint();
    }
  });
}

void MainWindowPresenter::Timer1_Timer() {
  if (m_closed) {
    return;
  }
  m_monitor.Timer1_Timer();
  Paint();
}

void MainWindowPresenter::Click(int controlId) {
  if (m_closed) {
    return;
  }
  const std::optional<std::size_t> slot = MainControlSlot(controlId);
  if (!slot || !m_snapshot.controls[*slot].visible || !m_snapshot.controls[*slot].enabled) {
    return;
  }
  switch (controlId) {
    case kIdCmdStart: m_monitor.cmdStart_Click(); break;
    case kIdCmdAbort: m_monitor.cmdAbort_Click(); break;
    case kIdCmdConnect: m_session.Connection().cmdConnect_Click(); break;
    case kIdCmdKeyLock: m_monitor.cmdKeyLock_Click(); break;
    case kIdCmdSet0:
    case kIdCmdSet1: m_session.SimClockSync().SyncSimClock(m_monitor.Sample(), controlId == kIdCmdSet1); break;
    case kIdCmdSettings:
      if (m_onSettings) {
        m_onSettings();
      }
      break;
    case kIdCmdStat: OpenLastReport(); break;
    default: return;
  }
  if (!m_closed) {
    Paint();
  }
}

void MainWindowPresenter::OpenLastReport() {
  // The flight log names the image; each opens with the program the system has for it.
  for (const auto* file : {&m_session.Reports().LastFlightLog(), &m_session.Reports().LastImage()}) {
    if (*file && (*file)->written) {
      m_session.Ui().OpenWithViewer((*file)->path);
    }
  }
}

void MainWindowPresenter::Paint() {
  if (!m_loaded || m_closed) {
    return;
  }
  const MainView& view = m_monitor.View();
  const int focusRequest = m_snapshot.focusRequest;
  m_snapshot = ComposeMainWindow(view, m_monitor.FullStatus(), m_monitor.KeyLocked(), m_style, m_scale);
  ShowLastReport(m_snapshot, m_session.Reports().LastImage(), m_session.Reports().LastFlightLog());
  // "Connect" takes the focus when the not-connected look comes up, not at every paint.
  const bool connectShown = m_snapshot.Control(kIdCmdConnect).visible;
  m_snapshot.focusRequest = focusRequest;
  if (view.cmdConnectHasFocus && connectShown && !m_connectShown) {
    m_snapshot.focus = kIdCmdConnect;
    ++m_snapshot.focusRequest;
  }
  m_connectShown = connectShown;
  m_skin.Paint(m_snapshot);
  AfterPaint();
}

void MainWindowPresenter::AfterPaint() {
  if (m_autoBaton && !m_pressQueued && !m_monitor.CycleBusy() &&
      m_autoBatonHand.WantsPress(m_monitor.View(), m_monitor.LegAirborne())) {
    // Pressed from the event loop, as a click would be, not from inside a cycle: the
    // event pump of the reduce/expand step runs inside one, and a click taken there
    // shows only once the cycle ends (the paint after it asks again).
    m_pressQueued = true;
    m_skin.Later([this] {
      m_pressQueued = false;
      if (!m_closed && !m_monitor.CycleBusy()) {
        Click(kIdCmdStart);
      }
    });
  }
  if (m_exitAfterReport && m_session.Reports().ReportsWritten() > 0 && !m_closingByProgram) {
    m_closingByProgram = true;
    m_skin.Later([this] { CloseRequested(false); });
  }
}

void MainWindowPresenter::RefreshLayout() {
  if (!m_loaded || m_closed) {
    return;
  }
  const WindowFacts facts = m_skin.Facts();
  LayoutInputs inputs;
  inputs.normalState = facts.state == WindowShowState::kNormal;
  inputs.reduceNoFocus = m_session.CurrentSettings().ReduceNoFocus;
  inputs.timerEnabled = m_monitor.View().timerEnabled;
  inputs.pointerInside = ContainsPoint(facts.frame, facts.pointerX, facts.pointerY);
  inputs.fullStatus = m_monitor.FullStatus();
  switch (DecideLayoutStep(inputs)) {
    case LayoutStep::kReduce: Reduce(facts); break;
    case LayoutStep::kExpand: Expand(facts); break;
    case LayoutStep::kNone: return;
  }
  m_session.Ui().ProcessPendingEvents();
}

// The client area stays where it is on the screen: the frame loses (or gets back) its
// title bar around it, so the panels do not move, and the status frame goes (or comes
// back) below them.
void MainWindowPresenter::Reduce(const WindowFacts& facts) {
  m_monitor.SetFullStatus(false);
  ApplyExpandedStyle(m_style, false);
  Paint();
  m_skin.PlaceClientArea({facts.client.x, facts.client.y, facts.client.width, ClientHeightOf(false)});
}

void MainWindowPresenter::Expand(const WindowFacts& facts) {
  m_monitor.SetFullStatus(true);
  ApplyExpandedStyle(m_style, true);
  Paint();
  m_skin.PlaceClientArea({facts.client.x, facts.client.y, facts.client.width, ClientHeightOf(true)});
}

void MainWindowPresenter::PointerMoved() {
  RefreshLayout();
}

void MainWindowPresenter::ClientResized(int width) {
  if (m_closed) {
    return;
  }
  const double scale = LayoutScale(kMainDesignWidth, width);
  // Small changes are the frame settling, not the pilot sizing the window.
  if (std::abs(scale - m_scale) < 0.05) {
    return;
  }
  m_scale = scale;
  Paint();
}

void MainWindowPresenter::CloseRequested(bool fromCloseBox) {
  if (m_closed) {
    return;
  }
  // The pilot's close box and the window menu are held by the key lock; our own close is not.
  if (!m_session.Connection().Form_QueryUnload(fromCloseBox && !m_closingByProgram)) {
    m_closingByProgram = false;
    return;
  }
  SessionEnding();
}

void MainWindowPresenter::SessionEnding() {
  if (m_closed) {
    return;
  }
  m_snapshot.timerEnabled = false;
  m_skin.Paint(m_snapshot);
  m_session.Connection().Form_Unload();
  m_closed = true;
  m_monitor.SetRefreshLayout({});
  m_skin.EndProgram();
}

void MainWindowPresenter::SetTopmost(bool topmost) {
  m_style.SetTopMost(topmost);
  // Asked for by the settings window's Save while that window is still in front: put
  // into effect once it has gone.
  m_skin.Later([this] { Paint(); });
}

void MainWindowPresenter::RestorePlacement() {
  Placement window(*this);
  RestoreWindowPlacement(window, m_session.Store(), m_skin.Facts().screens);
}

void MainWindowPresenter::SavePlacement() {
  Placement window(*this);
  SaveWindowPlacement(window, m_session.Store());
}

}  // namespace quilvane
