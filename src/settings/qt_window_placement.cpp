#include "settings/qt_window_placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace quilvane {

// Adapts a QWidget to PlacementWindow, so that SaveWindowPlacement and RestoreWindowPlacement can
// read its state and normal place and move it. SetNormal records the normal place before leaving a
// maximised or minimised state, and NormalPlace prefers that record.
std::string QtPlacementWindow::Name() const {
  return m_widget.objectName().toStdString();
}

int QtPlacementWindow::State() const {
  if (m_widget.isMinimized()) {
    return kWindowMinimised;
  }
  // Full screen is saved as maximised.
  if (m_widget.isMaximized() || m_widget.isFullScreen()) {
    return kWindowMaximised;
  }
  return kWindowNormal;
}

void QtPlacementWindow::SetNormal() {
  // The normal placement is known only as the client area; the frame around it is
  // taken to be as wide as the current one.
  QRect normal = m_widget.normalGeometry();
  if (normal.isValid()) {
    const QWindow* window = m_widget.windowHandle();
    const QMargins frame = window != nullptr ? window->frameMargins() : QMargins();
    // Example: a client area at (100, 130) with an 8-pixel side frame and a 30-pixel title bar
    // gives the frame corner (92, 100). Width and height stay those of the client area.
    m_normalFrame = QRect(normal.left() - frame.left(), normal.top() - frame.top(), normal.width(), normal.height());
  }
  m_widget.setWindowState(m_widget.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

QRect QtPlacementWindow::NormalFrame() const {
  if (m_normalFrame.isValid()) {
    return m_normalFrame;
  }
  // Before any SetNormal, the current place stands for the normal one: pos() is the frame's corner
  // and size() the client area's.
  return QRect(m_widget.pos(), m_widget.size());
}

PlacementRect QtPlacementWindow::NormalPlace() const {
  const QRect frame = NormalFrame();
  return {frame.left(), frame.top(), frame.width(), frame.height()};
}

void QtPlacementWindow::Move(int left, int top) {
  m_widget.move(left, top);
}

void SaveWidgetPlacement(QWidget& widget, SettingsStore& store, const std::string& name) {
  QtPlacementWindow window(widget);
  SaveWindowPlacement(window, store, name);
}

void RestoreWidgetPlacement(QWidget& widget, SettingsStore& store, const std::string& name) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen there is nothing to fit the window to, so it stays where it is.
  if (screen == nullptr) {
    return;
  }
  const QRect area = screen->geometry();
  QtPlacementWindow window(widget);
  RestoreWindowPlacement(window, store, ScreenRect{area.left(), area.top(), area.width(), area.height()}, name);
}

}  // namespace quilvane
