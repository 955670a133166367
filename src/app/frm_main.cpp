#include "app/frm_main.h"

#include <QCloseEvent>
#include <QCursor>
#include <QLayout>
#include <QVBoxLayout>

#include "monitor/auto_baton.h"
#include "settings/qt_window_placement.h"

namespace quilvane {

frmMain::frmMain(Session& session, QWidget* parent)
    : QWidget(parent), m_session(session), m_monitor(session.GetMonitor()), m_pointer([] { return QCursor::pos(); }) {
  setObjectName("frmMain");
  setAttribute(Qt::WA_DeleteOnClose, false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(6);
  layout->addWidget(BuildLampPanels());
  layout->addWidget(BuildButtons());
  layout->addWidget(BuildSmallButtons());
  m_fraLocation = BuildStatusPanel();
  layout->addWidget(m_fraLocation);
  layout->addStretch(1);

  m_timer1.setObjectName("Timer1");
  connect(&m_timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  m_monitor.SetRefreshLayout([this] { RefreshLayout(); });

  // Mouse moves over these run the reduce/expand step, so a reduced window opens at once.
  setMouseTracking(true);
  installEventFilter(this);
  for (QWidget* w : std::initializer_list<QWidget*>{m_fraGround, m_fraEnroute, m_fraLocation, m_cmdStart, m_cmdAbort}) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }

  // Form_Load: the start-up steps (placement, settings, data), then the window style
  // object, already told whether to keep on top, attached to the window.
  m_session.AttachMainWindow(
      &m_stacking,
      [this] {
        // Fitted to the screen at the size the window opens with.
        adjustSize();
        RestoreWidgetPlacement(*this, m_session.Store());
      },
      [this] {
        if (!FullStatus()) {
          Expand();
        }
        SaveWidgetPlacement(*this, m_session.Store());
      });
  m_session.Connection().StartUp();
  m_windowStyle.SetClient(this);
  Paint();
  adjustSize();
  m_baseFontPointSize = font().pointSize();
}

frmMain::~frmMain() {
  m_session.AttachMainWindow(nullptr, {}, {});
  m_timer1.stop();
  m_monitor.SetRefreshLayout({});
  m_windowStyle.SetClient(nullptr);
}

void frmMain::Stacking::SetTopmost(bool topmost) {
  WindowStyle style = m_style.Style();
  style.SetTopMost(topmost);
  m_style.SetStyle(style);
}

void frmMain::Paint() {
  const MainView& view = m_monitor.View();
  setWindowTitle(QString::fromStdString(view.caption));
  PaintLamps(view);
  PaintButtons(view);
  PaintStatus(view);
  if (m_lookChanged && FullStatus() && !isMaximized() && !isMinimized()) {
    // The not-connected text and the status frame differ in height; fit the window to the look.
    m_lookChanged = false;
    // After the hidden controls have left the layout; the fitted size is the designed one.
    QTimer::singleShot(0, this, [this] {
      adjustSize();
      m_designSize = size();
      m_scale = 1.0;
    });
  }
  FollowTimer(view);
  AfterPaint();
}

void frmMain::FollowTimer(const MainView& view) {
  if (m_timer1.interval() != view.timerInterval) {
    m_timer1.setInterval(view.timerInterval);
  }
  if (view.timerEnabled && !m_timer1.isActive()) {
    m_timer1.start();
  } else if (!view.timerEnabled && m_timer1.isActive()) {
    m_timer1.stop();
  }
}

void frmMain::AfterPaint() {
  if (m_autoBaton && !m_pressQueued && !m_monitor.CycleBusy() &&
      m_autoBatonHand.WantsPress(m_monitor.View(), m_monitor.LegAirborne())) {
    // Pressed from the event loop, as a click would be, not from inside a cycle: the
    // event pump of the reduce/expand step runs inside one, and a click taken there
    // shows only once the cycle ends (the paint after it asks again).
    m_pressQueued = true;
    QTimer::singleShot(0, this, [this] {
      m_pressQueued = false;
      if (!m_monitor.CycleBusy() && m_cmdStart->isVisible() && m_cmdStart->isEnabled()) {
        m_cmdStart->click();
      }
    });
  }
  if (m_exitAfterReport && m_session.Reports().ReportsWritten() > 0 && !m_closingByProgram) {
    m_closingByProgram = true;
    QTimer::singleShot(0, this, [this] { close(); });
  }
}

void frmMain::Timer1_Timer() {
  m_monitor.Timer1_Timer();
  Paint();
}

void frmMain::Form_Activate() {
  m_session.Activate();
  Paint();
}

bool frmMain::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    // Connecting opens message boxes; let the activation finish first.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
  }
  return QWidget::event(event);
}

void frmMain::closeEvent(QCloseEvent* event) {
  // The pilot's close box and the window menu are held by the key lock; our own close is not.
  const bool fromCloseBox = !m_closingByProgram;
  if (!m_session.Connection().Form_QueryUnload(fromCloseBox)) {
    event->ignore();
    return;
  }
  m_timer1.stop();
  m_windowStyle.SetClient(nullptr);
  m_session.Connection().Form_Unload();
  event->accept();
}

}  // namespace quilvane
