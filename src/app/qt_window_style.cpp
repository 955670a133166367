/*
 * Applies a WindowStyle to one attached top-level widget by turning its decorations into Qt window
 * flags. An event filter on that widget starts a system move on a left press and opens a small
 * window menu on a right release. SetClient installs and removes the filter and applies the style
 * at once. SetStyle re-applies flags only when the frame words change, while AutoDrag and
 * AutoSysMenu are read on each mouse event.
 */
#include "app/qt_window_style.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWindow>

namespace quilvane {

clsWindowStyle::clsWindowStyle(WindowStyle initial, QObject* parent) : QObject(parent), m_style(initial) {}

clsWindowStyle::~clsWindowStyle() {
  // Removes the event filter before the object goes away, so the widget no longer calls into it.
  SetClient(nullptr);
  delete m_menu;
}

void clsWindowStyle::SetClient(QWidget* client) {
  if (m_client != nullptr) {
    m_client->removeEventFilter(this);
  }
  m_client = client;
  if (m_client != nullptr) {
    m_client->installEventFilter(this);
    pRedraw();
  }
}

void clsWindowStyle::SetStyle(const WindowStyle& style) {
  // Only Style and ExStyle drive the frame; a change in other parts such as AutoDrag takes effect
  // at the next mouse event without a redraw.
  const bool frameChanged = style.Style() != m_style.Style() || style.ExStyle() != m_style.ExStyle();
  m_style = style;
  if (frameChanged) {
    pRedraw();
  }
}

Qt::WindowFlags clsWindowStyle::FlagsFor(const WindowDecorations& d) {
  // CustomizeWindowHint makes the window manager show only the hints asked for.
  Qt::WindowFlags flags = (d.toolWindow ? Qt::Tool : Qt::Window) | Qt::CustomizeWindowHint;
  if (d.titleBar) {
    flags |= Qt::WindowTitleHint;
  } else {
    flags |= Qt::FramelessWindowHint;
  }
  // Caption buttons are added only with the control box: with titleBar set and controlBox clear,
  // the result is Window, CustomizeWindowHint and WindowTitleHint alone, so no close button shows.
  if (d.controlBox) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (d.minButton) {
      flags |= Qt::WindowMinimizeButtonHint;
    }
    if (d.maxButton) {
      flags |= Qt::WindowMaximizeButtonHint;
    }
    if (d.helpButton) {
      flags |= Qt::WindowContextHelpButtonHint;
    }
  }
  if (d.topMost) {
    flags |= Qt::WindowStaysOnTopHint;
  }
  if (!d.sizable) {
    flags |= Qt::MSWindowsFixedSizeDialogHint;
  }
  return flags;
}

void clsWindowStyle::pRedraw() {
  if (m_client == nullptr) {
    return;
  }
  const Qt::WindowFlags wanted = FlagsFor(m_style.Decorations());
  // Equal flags return early, so the window is not hidden and re-created without need.
  if (m_client->windowFlags() == wanted) {
    return;
  }
  // Changing the flags re-creates the native window hidden; put it back where it was.
  const bool wasVisible = m_client->isVisible();
  const QRect place = m_client->geometry();
  m_client->setWindowFlags(wanted);
  m_client->setGeometry(place);
  if (wasVisible) {
    m_client->show();
  }
}

void clsWindowStyle::ShowSysMenu(const QPoint& globalPos) {
  if (m_client == nullptr) {
    return;
  }
  // Each call replaces the previous menu; because the menu is parented to the client, it is also
  // deleted with the client, and the QPointer then reads nullptr.
  delete m_menu;
  m_menu = new QMenu(m_client);
  m_menu->setObjectName("SysMenu");
  QWidget* window = m_client;
  QAction* move = m_menu->addAction(tr("Move"), window, [window] {
    if (window->windowHandle() != nullptr) {
      window->windowHandle()->startSystemMove();
    }
  });
  move->setObjectName("SysMenuMove");
  QAction* restore = m_menu->addAction(tr("Restore"), window, [window] { window->showNormal(); });
  restore->setObjectName("SysMenuRestore");
  // Restore only does something from a minimised or maximised state, so it is disabled otherwise.
  restore->setEnabled(window->isMinimized() || window->isMaximized());
  QAction* minimize = m_menu->addAction(tr("Minimize"), window, [window] { window->showMinimized(); });
  minimize->setObjectName("SysMenuMinimize");
  m_menu->addSeparator();
  QAction* close = m_menu->addAction(tr("Close"), window, [window] { window->close(); });
  close->setObjectName("SysMenuClose");
  m_menu->popup(globalPos);
}

bool clsWindowStyle::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_client) {
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress && m_style.AutoDrag()) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && m_client->windowHandle() != nullptr) {
      m_client->windowHandle()->startSystemMove();
      // Returning true consumes a left press that started a move, so the widget under the pointer
      // never sees it.
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonRelease && m_style.AutoSysMenu()) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      ShowSysMenu(mouse->globalPosition().toPoint());
      return true;
    }
  }
  return false;
}

}  // namespace quilvane
