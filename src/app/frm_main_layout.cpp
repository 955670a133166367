// The main window's reduce/expand step and the scaling of its contents with its
// size. The decisions are the core's (main_layout.h, window_style.h); this part
// measures the window, asks, and applies the answer.
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "app/frm_main.h"
#include "monitor/main_layout.h"

namespace quilvane {
namespace {

WindowRect RectOf(const QRect& rect) {
  return WindowRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

QRect QRectOf(const WindowRect& rect) {
  return QRect(rect.x, rect.y, rect.width, rect.height);
}

}  // namespace

bool frmMain::FullStatus() const {
  return m_monitor.FullStatus();
}

bool frmMain::PointerInside() const {
  const QPoint pointer = m_pointer();
  return ContainsPoint(RectOf(frameGeometry()), pointer.x(), pointer.y());
}

void frmMain::RefreshLayout() {
  LayoutInputs inputs;
  inputs.normalState = !isMinimized() && !isMaximized() && !isFullScreen();
  inputs.reduceNoFocus = m_session.CurrentSettings().ReduceNoFocus;
  inputs.timerEnabled = m_monitor.View().timerEnabled;
  inputs.pointerInside = PointerInside();
  inputs.fullStatus = FullStatus();
  switch (DecideLayoutStep(inputs)) {
    case LayoutStep::kReduce: Reduce(); break;
    case LayoutStep::kExpand: Expand(); break;
    case LayoutStep::kNone: return;
  }
  m_session.Ui().ProcessPendingEvents();
}

// Qt places a window by its client area, which the frame change leaves where it
// is on the screen; so the caption's height is the window manager's business and
// only the location frame's height is taken off or put back here.
void frmMain::Reduce() {
  m_layoutSuspended = true;
  m_monitor.SetFullStatus(false);
  const int locationHeight = m_fraLocation->isVisibleTo(this) ? m_fraLocation->height() + layout()->spacing() : 0;
  const QRect before = geometry();
  m_fraLocation->hide();
  WindowStyle style = m_windowStyle.Style();
  ApplyExpandedStyle(style, false);
  m_windowStyle.SetStyle(style);
  // Spare room below the panels goes too, so that the reduced window is just the panels.
  layout()->activate();
  const int spare = std::max(0, before.height() - locationHeight - sizeHint().height());
  m_reducedBy = locationHeight + spare;
  setGeometry(QRectOf(ReducedFrame(RectOf(before), 0, m_reducedBy)));
  m_layoutSuspended = false;
}

void frmMain::Expand() {
  m_layoutSuspended = true;
  m_monitor.SetFullStatus(true);
  const QRect before = geometry();
  const bool showLocation = m_monitor.View().fraLocation.visible;
  m_fraLocation->setVisible(showLocation);
  const int locationHeight =
      m_reducedBy > 0 ? m_reducedBy : (showLocation ? m_fraLocation->sizeHint().height() + layout()->spacing() : 0);
  m_reducedBy = 0;
  WindowStyle style = m_windowStyle.Style();
  ApplyExpandedStyle(style, true);
  m_windowStyle.SetStyle(style);
  setGeometry(QRectOf(ExpandedFrame(RectOf(before), 0, locationHeight)));
  m_layoutSuspended = false;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
    RefreshLayout();
  }
  return QWidget::eventFilter(watched, event);
}

void frmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!m_designSize.isValid() && isVisible()) {
    m_designSize = size();
  }
  if (!m_layoutSuspended) {
    ScaleContents();
  }
}

// The contents grow and shrink with the window, as the designed layout scaled.
void frmMain::ScaleContents() {
  if (!m_designSize.isValid() || m_baseFontPointSize <= 0 || !FullStatus()) {
    return;
  }
  const double scale = LayoutScale(m_designSize.width(), m_designSize.height(), width(), height());
  if (std::abs(scale - m_scale) < 0.05) {
    return;
  }
  m_scale = scale;
  QFont scaled = font();
  scaled.setPointSizeF(m_baseFontPointSize * scale);
  setFont(scaled);
}

}  // namespace quilvane
