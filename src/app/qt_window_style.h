#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "monitor/window_style.h"

namespace quilvane {

// The window frame's style switched at run time with Qt's window flags: the words
// of WindowStyle become title bar, control box, caption buttons, sizing border,
// tool-window look, help button and stay-on-top hints. With AutoDrag a left press
// on the client area moves the window; with AutoSysMenu a right click opens the
// window's menu (move, restore, minimise, close) at the pointer.
class clsWindowStyle final : public QObject {
  Q_OBJECT

 public:
  // Starts with `initial` and no window attached.
  explicit clsWindowStyle(WindowStyle initial = WindowStyle(kMainWindowStyle), QObject* parent = nullptr);
  ~clsWindowStyle() override;

  // Attaches a top-level window (applying the style) and receives its mouse events; nullptr detaches.
  void SetClient(QWidget* client);
  QWidget* Client() const { return m_client; }

  // The style as it stands.
  const WindowStyle& Style() const { return m_style; }

  // Sets the style and redraws the frame when its look changed.
  void SetStyle(const WindowStyle& style);

  // Applies the style's flags to the attached window, keeping its place and size.
  void pRedraw();

  // Opens the window's menu at a point on the screen.
  void ShowSysMenu(const QPoint& globalPos);

  // The menu last opened by ShowSysMenu (nullptr before).
  QMenu* SysMenu() const { return m_menu; }

  // The Qt window flags that show the given decorations.
  static Qt::WindowFlags FlagsFor(const WindowDecorations& decorations);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> m_client;
  WindowStyle m_style;
  QPointer<QMenu> m_menu;
};

}  // namespace quilvane
