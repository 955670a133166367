// The main window's buttons: the leg buttons, "Connect", the key lock, "Settings",
// "Full status" and the two clock buttons; each click goes to the core, then the
// window paints the model again.
#include <QHBoxLayout>

#include "app/frm_main.h"
#include "app/main_window_colors.h"

namespace quilvane {
namespace {

// autoDefault is off so that a focused button does not become the one the Enter key presses.
QPushButton* MakeButton(QWidget* parent, const char* name, const ControlView& control) {
  auto* button = new QPushButton(QString::fromStdString(control.caption), parent);
  button->setObjectName(name);
  button->setToolTip(QString::fromStdString(control.toolTip));
  button->setAutoDefault(false);
  return button;
}

// Caption, tool tip, visibility and enabled state are all reapplied on every paint, whether or not
// they changed.
void PaintButton(QPushButton* button, const ControlView& control) {
  button->setText(QString::fromStdString(control.caption));
  button->setToolTip(QString::fromStdString(control.toolTip));
  button->setVisible(control.visible);
  button->setEnabled(control.enabled);
}

}  // namespace

// In the row, Start and Connect each take three shares of the width and Abort one; in a 700-pixel
// row, ignoring spacing, that gives 300, 300 and 100 pixels. All three are at least 34 pixels
// high.
QWidget* frmMain::BuildButtons() {
  const MainView& view = m_monitor.View();
  auto* host = new QWidget(this);
  host->setObjectName("legButtons");
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, 0, 0);
  m_cmdStart = MakeButton(host, "cmdStart", view.cmdStart);
  m_cmdStart->setMinimumHeight(34);
  m_cmdAbort = MakeButton(host, "cmdAbort", view.cmdAbort);
  m_cmdAbort->setMinimumHeight(34);
  m_cmdConnect = MakeButton(host, "cmdConnect", view.cmdConnect);
  m_cmdConnect->setMinimumHeight(34);
  row->addWidget(m_cmdStart, 3);
  row->addWidget(m_cmdConnect, 3);
  row->addWidget(m_cmdAbort, 1);
  connect(m_cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
  connect(m_cmdAbort, &QPushButton::clicked, this, [this] { cmdAbort_Click(); });
  connect(m_cmdConnect, &QPushButton::clicked, this, [this] { cmdConnect_Click(); });
  return host;
}

// The stretch pushes the two clock buttons to the right edge. Both share the name "cmdSet" and are
// told apart by their array index, which each lambda captures, so a click passes its own 0 or 1.
// cmdStat gets no click handler.
QWidget* frmMain::BuildSmallButtons() {
  const MainView& view = m_monitor.View();
  auto* host = new QWidget(this);
  host->setObjectName("toolButtons");
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, 0, 0);
  m_cmdKeyLock = MakeButton(host, "cmdKeyLock", view.cmdKeyLock);
  m_cmdKeyLock->setAutoFillBackground(true);
  m_cmdSettings = MakeButton(host, "cmdSettings", view.cmdSettings);
  m_cmdStat = MakeButton(host, "cmdStat", view.cmdStat);
  row->addWidget(m_cmdKeyLock);
  row->addWidget(m_cmdSettings);
  row->addWidget(m_cmdStat);
  row->addStretch(1);
  for (int index : {0, 1}) {
    m_cmdSet[index] = MakeButton(host, "cmdSet", view.cmdSet[index]);
    NameArrayMember(m_cmdSet[index], "cmdSet", index);
    connect(m_cmdSet[index], &QPushButton::clicked, this, [this, index] { cmdSet_Click(index); });
  }
  row->addWidget(m_cmdSet[0]);
  row->addWidget(m_cmdSet[1]);
  connect(m_cmdKeyLock, &QPushButton::clicked, this, [this] { cmdKeyLock_Click(); });
  connect(m_cmdSettings, &QPushButton::clicked, this, [this] { cmdSettings_Click(); });
  // "Full status" has no action of its own.
  return host;
}

void frmMain::PaintButtons(const MainView& view) {
  // Visibility is read before painting so that the focus check below can tell whether Connect has
  // just appeared.
  const bool connectWasShown = m_cmdConnect->isVisibleTo(this);
  PaintButton(m_cmdStart, view.cmdStart);
  PaintButton(m_cmdAbort, view.cmdAbort);
  PaintButton(m_cmdConnect, view.cmdConnect);
  PaintButton(m_cmdKeyLock, view.cmdKeyLock);
  PaintButton(m_cmdSettings, view.cmdSettings);
  PaintButton(m_cmdStat, view.cmdStat);
  PaintButton(m_cmdSet[0], view.cmdSet[0]);
  PaintButton(m_cmdSet[1], view.cmdSet[1]);

  // The key lock shows light yellow while it is on, the normal button face otherwise.
  const bool locked = view.cmdKeyLockHighlighted;
  // The "locked" property remembers the last look applied, so the style sheet is rebuilt only when
  // the state flips. Before the first paint the property is absent and reads as false.
  if (m_cmdKeyLock->property("locked").toBool() != locked) {
    m_cmdKeyLock->setProperty("locked", locked);
    // A plain fill, so that the colour is exactly the one the pilot knows.
    m_cmdKeyLock->setStyleSheet(
        locked ? QString("QPushButton { background-color: %1; border: 1px solid #808080; padding: 3px 8px; }")
                     .arg(ColorFromWindows(kColorKeyLocked).name())
               : QString());
  }
  // "Connect" takes the focus when the not-connected look comes up.
  if (view.cmdConnectHasFocus && view.cmdConnect.visible && !connectWasShown) {
    // Focus moves only when Connect goes from hidden to shown, so the repeated repaints do not
    // keep pulling focus back to it.
    m_cmdConnect->setFocus();
  }
}

// Each click handler hands the action over first and then repaints, so the buttons show the state
// the action left.
void frmMain::cmdStart_Click() {
  m_monitor.cmdStart_Click();
  Paint();
}

void frmMain::cmdAbort_Click() {
  m_monitor.cmdAbort_Click();
  Paint();
}

void frmMain::cmdConnect_Click() {
  m_session.Connection().cmdConnect_Click();
  Paint();
}

void frmMain::cmdKeyLock_Click() {
  m_monitor.cmdKeyLock_Click();
  Paint();
}

void frmMain::cmdSet_Click(int index) {
  // The second clock button (index 1) passes true as SyncSimClock's second argument; index 0
  // passes false.
  m_session.SimClockSync().SyncSimClock(m_monitor.Sample(), index == 1);
  Paint();
}

void frmMain::cmdSettings_Click() {
  // Only the signal goes out; nothing here changed the model, so there is no repaint.
  emit settingsRequested();
}

}  // namespace quilvane
