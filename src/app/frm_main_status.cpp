// The main window's "Location + Statistics" frame: seven rows, each a title and its
// value, in the order the pilot reads them.
#include <QGridLayout>

#include "app/frm_main.h"
#include "app/main_window_colors.h"

namespace quilvane {

// Rows are added in kStatusRowOrder's order, but each label pair is stored at its control index,
// so PaintStatus can fill them by index whatever their position on screen.
QGroupBox* frmMain::BuildStatusPanel() {
  const MainView& view = m_monitor.View();
  auto* box = new QGroupBox(QString::fromStdString(view.fraLocation.caption), this);
  box->setObjectName("fraLocation");
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  grid->setColumnStretch(1, 1);
  for (std::size_t row = 0; row < kStatusRowOrder.size(); ++row) {
    const int index = kStatusRowOrder[row];
    // The title comes from the view as the panel is built; the value label starts empty until the
    // first PaintStatus.
    m_Label1[index] = new QLabel(QString::fromStdString(view.Label1[index]), box);
    NameArrayMember(m_Label1[index], "Label1", index);
    m_Label1[index]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblStat[index] = new QLabel(box);
    NameArrayMember(m_lblStat[index], "lblStat", index);
    m_lblStat[index]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblStat[index]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // "Max. values:" holds two lines.
    m_lblStat[index]->setMinimumHeight(index == 2 ? 2 * fontMetrics().height() : fontMetrics().height());
    grid->addWidget(m_Label1[index], static_cast<int>(row), 0);
    grid->addWidget(m_lblStat[index], static_cast<int>(row), 1);
  }
  return box;
}

void frmMain::PaintStatus(const MainView& view) {
  m_fraLocation->setTitle(QString::fromStdString(view.fraLocation.caption));
  for (std::size_t i = 0; i < kStatusRowCount; ++i) {
    m_Label1[i]->setText(QString::fromStdString(view.Label1[i]));
    QString text = QString::fromStdString(view.lblStat[i]);
    // The view's values use "\r\n" line breaks; they are turned into "\n" so the label breaks each
    // line once.
    text.replace("\r\n", "\n");
    m_lblStat[i]->setText(text);
  }
  // Row 6 is the only value whose colour changes: dark red when the view flags it, otherwise the
  // window's normal button-text colour.
  QPalette palette = m_lblStat[6]->palette();
  const QColor errorsColor =
      view.lblStat6DarkRed ? ColorFromWindows(kColorDarkRed) : QWidget::palette().color(QPalette::ButtonText);
  // The palette is set only when the colour really changes, so a repaint with the same state does
  // not touch the label's palette.
  if (palette.color(QPalette::WindowText) != errorsColor) {
    palette.setColor(QPalette::WindowText, errorsColor);
    m_lblStat[6]->setPalette(palette);
  }
  // The frame shows while connected and expanded.
  m_fraLocation->setVisible(view.fraLocation.visible && FullStatus());
}

}  // namespace quilvane
