// The Qt main window's widgets: one per control of the table, made once, then
// placed, filled and coloured from each snapshot.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/frm_main.h"
#include "app/main_window_colors.h"

namespace quilvane {
namespace {

// Button captions are plain text: an "&" is shown, not taken for an access key.
QString ButtonText(const std::string& text) {
  // Doubling every ampersand makes Qt show it literally: "A&B" becomes "A&&B" and is shown as
  // "A&B".
  return QString::fromStdString(text).replace("&", "&&");
}

// Line breaks come as CR LF.
QString LabelText(const std::string& text) {
  // Only CR LF pairs become single line feeds; a lone CR is left as it is.
  return QString::fromStdString(text).replace("\r\n", "\n");
}

// Labels use plain text, so captions are never read as markup. Lamps are centred and sunken, while
// labels and messages sit at the top left and only messages wrap. A non-negative index marks a
// member of a control array.
QWidget* MakeControl(QWidget* parent, const MainControlEntry& entry) {
  QWidget* widget = nullptr;
  switch (entry.kind) {
    case ControlKind::kFrame: widget = new QGroupBox(parent); break;
    case ControlKind::kButton:
    case ControlKind::kColourButton: {
      auto* button = new QPushButton(parent);
      button->setAutoDefault(false);
      widget = button;
      break;
    }
    case ControlKind::kLamp:
    case ControlKind::kLabel:
    case ControlKind::kMessage: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      if (entry.kind == ControlKind::kLamp) {
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      } else {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(entry.kind == ControlKind::kMessage);
      }
      widget = label;
      break;
    }
  }
  widget->setObjectName(QString::fromStdString(entry.name));
  if (entry.index >= 0) {
    widget->setProperty("index", entry.index);
  }
  return widget;
}

// Sets a colour role of a widget's palette, or puts the window's own back.
void SetColour(QWidget* widget, QPalette::ColorRole role, std::uint32_t colour, const QPalette& own) {
  // kSystemColour means the window's own colour for that role; the palette is set only when the
  // colour differs, which avoids a repaint.
  const QColor wanted = colour == kSystemColour ? own.color(role) : ColorFromWindows(colour);
  QPalette palette = widget->palette();
  if (palette.color(role) != wanted) {
    palette.setColor(role, wanted);
    widget->setPalette(palette);
  }
}

}  // namespace

void frmMain::BuildControls() {
  const auto& entries = MainControls();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Slot i of m_controls always holds the widget for entry i of the table; PaintControl relies
    // on this pairing.
    m_controls[i] = MakeControl(this, entries[i]);
    if (entries[i].kind == ControlKind::kButton || entries[i].kind == ControlKind::kColourButton) {
      auto* button = static_cast<QPushButton*>(m_controls[i]);
      const int id = entries[i].id;
      // Each button captures its table id, so every click reaches the presenter as Click(id).
      connect(button, &QPushButton::clicked, this, [this, id] { m_presenter.Click(id); });
    }
  }
  // Mouse moves over these run the reduce/expand step, so a reduced window opens at once.
  setMouseTracking(true);
  // The window filters its own events, so that its eventFilter also sees moves over the bare
  // window.
  installEventFilter(this);
  for (const int id : {kIdFraGround, kIdFraEnroute, kIdFraLocation, kIdCmdStart, kIdCmdAbort}) {
    QWidget* widget = m_controls[*MainControlSlot(id)];
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
  }
}

void frmMain::Paint(const MainWindowSnapshot& snapshot) {
  setWindowTitle(QString::fromStdString(snapshot.caption));
  // The font is reset only when the pixel size changes, because setFont spreads to every child
  // widget.
  if (snapshot.fontPixels != m_fontPixels) {
    m_fontPixels = snapshot.fontPixels;
    QFont scaled = font();
    scaled.setPixelSize(snapshot.fontPixels);
    setFont(scaled);
  }
  // What goes is hidden before what comes is shown: two panels standing together for a
  // moment would make the window grow to hold both.
  for (const bool showing : {false, true}) {
    for (std::size_t i = 0; i < snapshot.controls.size(); ++i) {
      if (snapshot.controls[i].visible == showing) {
        PaintControl(i, snapshot.controls[i]);
      }
    }
  }
  // focusRequest acts as a counter: focus moves only when it differs from the last one seen, so
  // going from 3 to 4 moves focus once and later paints leave it alone.
  if (snapshot.focusRequest != m_focusRequest) {
    m_focusRequest = snapshot.focusRequest;
    if (const std::optional<std::size_t> slot = MainControlSlot(snapshot.focus)) {
      m_controls[*slot]->setFocus();
    }
  }
  m_windowStyle.SetStyle(snapshot.style);
  if (m_timer1.interval() != snapshot.timerInterval) {
    m_timer1.setInterval(snapshot.timerInterval);
  }
  // Both timer settings are touched only on a change, because QTimer::start restarts the countdown
  // of a running timer.
  if (snapshot.timerEnabled != m_timer1.isActive()) {
    snapshot.timerEnabled ? m_timer1.start() : m_timer1.stop();
  }
}

// Each setter is guarded by a comparison so that the frequent repaints leave unchanged widgets
// untouched.
void frmMain::PaintControl(std::size_t slot, const ControlSnapshot& control) {
  QWidget* widget = m_controls[slot];
  const MainControlEntry& entry = MainControls()[slot];
  // The place is in the main window's coordinates, since every control is a direct child of it.
  const QRect place(control.place.x, control.place.y, control.place.width, control.place.height);
  if (widget->geometry() != place) {
    widget->setGeometry(place);
  }
  const QString toolTip = QString::fromStdString(control.toolTip);
  if (widget->toolTip() != toolTip) {
    widget->setToolTip(toolTip);
  }
  switch (entry.kind) {
    case ControlKind::kFrame: {
      auto* frame = static_cast<QGroupBox*>(widget);
      frame->setTitle(LabelText(control.text));
      // The frame's colour fills it behind its lamps.
      frame->setAutoFillBackground(control.background != kSystemColour);
      SetColour(frame, QPalette::Window, control.background, palette());
      break;
    }
    case ControlKind::kButton:
    case ControlKind::kColourButton: {
      auto* button = static_cast<QPushButton*>(widget);
      if (button->text() != ButtonText(control.text)) {
        button->setText(ButtonText(control.text));
      }
      // Only an explicit colour gets a style sheet; an empty sheet puts the platform's button look
      // back.
      const QString sheet =
          control.background == kSystemColour
              ? QString()
              : QString("QPushButton { background-color: %1; border: 1px solid #808080; padding: 3px 8px; }")
                    .arg(ColorFromWindows(control.background).name());
      if (button->styleSheet() != sheet) {
        button->setStyleSheet(sheet);
      }
      break;
    }
    case ControlKind::kLamp:
    case ControlKind::kLabel:
    case ControlKind::kMessage: {
      auto* label = static_cast<QLabel*>(widget);
      if (label->text() != LabelText(control.text)) {
        label->setText(LabelText(control.text));
      }
      label->setAutoFillBackground(control.background != kSystemColour);
      // The main window's palette is passed so that kSystemColour falls back to the window's
      // colours, not to the label's last ones.
      SetColour(label, QPalette::Window, control.background, palette());
      SetColour(label, QPalette::WindowText, control.foreground, palette());
      break;
    }
  }
  if (widget->isEnabled() != control.enabled) {
    widget->setEnabled(control.enabled);
  }
  // isVisibleTo(this) compares the widget's own shown state inside the window, whether or not the
  // window itself is on screen.
  if (widget->isVisibleTo(this) != control.visible) {
    widget->setVisible(control.visible);
  }
}

}  // namespace quilvane
