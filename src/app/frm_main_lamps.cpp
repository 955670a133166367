// The main window's two lamp panels, "On-Ground state" and "En-Route state", which
// share one place: only one of them shows at a time.
#include <QGridLayout>
#include <QVBoxLayout>

#include "app/frm_main.h"
#include "app/main_window_colors.h"

namespace quilvane {
namespace {

QLabel* MakeLamp(QWidget* parent, const char* name, int index, const LampView& lamp) {
  auto* label = new QLabel(QString::fromStdString(lamp.caption), parent);
  NameArrayMember(label, name, index);
  label->setToolTip(QString::fromStdString(lamp.toolTip));
  label->setAlignment(Qt::AlignCenter);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setAutoFillBackground(true);
  label->setMinimumHeight(24);
  label->setMinimumWidth(84);
  label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  label->setMouseTracking(true);
  return label;
}

template <std::size_t N, std::size_t M>
QGroupBox* MakePanel(QWidget* parent, const char* frameName, const ControlView& frame, const char* lampName,
                     const std::array<LampView, N>& lamps, const std::array<int, M>& order,
                     std::array<QLabel*, N>& labels) {
  auto* box = new QGroupBox(QString::fromStdString(frame.caption), parent);
  box->setObjectName(frameName);
  box->setAutoFillBackground(true);
  auto* grid = new QGridLayout(box);
  grid->setSpacing(4);
  grid->setContentsMargins(6, 6, 6, 6);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const int index = order[i];
    labels[index] = MakeLamp(box, lampName, index, lamps[index]);
    grid->addWidget(labels[index], static_cast<int>(i) / kLampsPerRow, static_cast<int>(i) % kLampsPerRow);
  }
  return box;
}

void PaintLamp(QLabel* label, const LampView& lamp) {
  if (label == nullptr) {
    return;
  }
  label->setText(QString::fromStdString(lamp.caption));
  // A new palette repaints the lamp; the cycle repaints the model every second, mostly unchanged.
  const QColor color = ColorFromWindows(lamp.color);
  QPalette palette = label->palette();
  if (palette.color(QPalette::Window) == color && palette.color(QPalette::WindowText) == Qt::black) {
    return;
  }
  palette.setColor(QPalette::Window, color);
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
}

void PaintFrame(QGroupBox* box, const ControlView& frame, std::uint32_t color) {
  box->setTitle(QString::fromStdString(frame.caption));
  // The frame's colour says at a glance whether all of its rules hold; the lamps keep their own.
  const QColor fill = ColorFromWindows(color).lighter(150);
  QPalette palette = box->palette();
  if (palette.color(QPalette::Window) != fill) {
    palette.setColor(QPalette::Window, fill);
    box->setPalette(palette);
  }
  box->setVisible(frame.visible);
}

}  // namespace

QWidget* frmMain::BuildLampPanels() {
  const MainView& view = m_monitor.View();
  auto* host = new QWidget(this);
  host->setObjectName("lampPanels");
  auto* stack = new QVBoxLayout(host);
  stack->setContentsMargins(0, 0, 0, 0);
  m_fraGround =
      MakePanel(host, "fraGround", view.fraGround, "lblGState", view.lblGState, kGroundLampOrder, m_lblGState);
  m_fraEnroute =
      MakePanel(host, "fraEnroute", view.fraEnroute, "lblEState", view.lblEState, kEnrouteLampOrder, m_lblEState);
  m_lblNotConnect = new QLabel(QString::fromStdString(view.lblNotConnect.caption), host);
  m_lblNotConnect->setObjectName("lblNotConnect");
  m_lblNotConnect->setWordWrap(true);
  m_lblNotConnect->setAlignment(Qt::AlignCenter);
  m_lblNotConnect->setMinimumHeight(80);
  stack->addWidget(m_fraGround);
  stack->addWidget(m_fraEnroute);
  stack->addWidget(m_lblNotConnect);
  return host;
}

void frmMain::PaintLamps(const MainView& view) {
  for (std::size_t i = 0; i < view.lblGState.size(); ++i) {
    PaintLamp(m_lblGState[i], view.lblGState[i]);
  }
  for (std::size_t i = 0; i < view.lblEState.size(); ++i) {
    if (view.lblEState[i].exists) {
      PaintLamp(m_lblEState[i], view.lblEState[i]);
    }
  }
  // The panel that goes is hidden before the one that comes is shown: standing together
  // for a moment, they would make the window grow to hold both, and it would stay so.
  for (const bool showing : {false, true}) {
    if (view.fraGround.visible == showing) {
      PaintFrame(m_fraGround, view.fraGround, view.fraGroundColor);
    }
    if (view.fraEnroute.visible == showing) {
      PaintFrame(m_fraEnroute, view.fraEnroute, view.fraEnrouteColor);
    }
  }
  QString text = QString::fromStdString(view.lblNotConnect.caption);
  text.replace("\r\n", "\n");
  m_lblNotConnect->setText(text);
  if (m_lblNotConnect->isVisibleTo(this) != view.lblNotConnect.visible) {
    m_lblNotConnect->setVisible(view.lblNotConnect.visible);
    m_lookChanged = true;
  }
}

}  // namespace quilvane
