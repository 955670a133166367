#include "app/frm_main.h"

#include <QCloseEvent>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace quilvane {
namespace {

WindowRect RectOf(const QRect& rect) {
  return WindowRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

ScreenRect RectOfScreen(const QRect& rect) {
  return ScreenRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

frmMain::frmMain(Session& session, QWidget* parent)
    : QWidget(parent), m_pointer([] { return QCursor::pos(); }), m_presenter(session, *this) {
  setObjectName("frmMain");
  setAttribute(Qt::WA_DeleteOnClose, false);
  m_timer1.setObjectName("Timer1");
  connect(&m_timer1, &QTimer::timeout, this, [this] { m_presenter.Timer1_Timer(); });
  BuildControls();
  m_presenter.SetSettingsHandler([this] { emit settingsRequested(); });
  // Form_Load: the start-up steps, then the window style object attached to the window.
  m_presenter.Form_Load();
  m_windowStyle.SetClient(this);
  m_presenter.Paint();
}

frmMain::~frmMain() {
  m_timer1.stop();
  m_windowStyle.SetClient(nullptr);
}

void frmMain::Later(std::function<void()> step) {
  QTimer::singleShot(0, this, std::move(step));
}

WindowFacts frmMain::Facts() const {
  WindowFacts facts;
  facts.frame = RectOf(frameGeometry());
  facts.client = RectOf(geometry());
  facts.state = isMinimized()                    ? WindowShowState::kMinimised
                : isMaximized() || isFullScreen() ? WindowShowState::kMaximised
                                                  : WindowShowState::kNormal;
  const QPoint pointer = m_pointer();
  facts.pointerX = pointer.x();
  facts.pointerY = pointer.y();
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr) {
    facts.screens.push_back(RectOfScreen(primary->availableGeometry()));
  }
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) {
      facts.screens.push_back(RectOfScreen(screen->availableGeometry()));
    }
  }
  return facts;
}

void frmMain::PlaceClientArea(const WindowRect& client) {
  setGeometry(client.x, client.y, client.width, client.height);
}

void frmMain::SetNormalState() {
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void frmMain::EndProgram() {
  m_ending = true;
  m_timer1.stop();
  m_windowStyle.SetClient(nullptr);
  // Asked from the window's own close event, that close goes through; otherwise it closes now.
  if (!m_inCloseEvent) {
    close();
  }
  // A dialog still open (a warning the pilot closed the main window under) goes with
  // it: the program ends with its main window.
  while (QWidget* dialog = QApplication::activeModalWidget()) {
    if (!dialog->close()) {
      break;
    }
  }
  QCoreApplication::quit();
}

bool frmMain::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    m_presenter.Form_Activate();
  }
  return QWidget::event(event);
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (m_ending) {
    event->accept();
    return;
  }
  // The presenter decides: the window goes when it ended the program.
  m_inCloseEvent = true;
  m_presenter.CloseRequested(true);
  m_inCloseEvent = false;
  event->setAccepted(m_ending);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
    m_presenter.PointerMoved();
  }
  return QWidget::eventFilter(watched, event);
}

void frmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_presenter.ClientResized(width());
}

}  // namespace quilvane
