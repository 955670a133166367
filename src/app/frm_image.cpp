/*
 * Shows one picture in a white-backed label at a fixed margin, with ImageWindowModel deciding the
 * canvas and window sizes and when placement is restored or saved. ShowImage(path) loads the file
 * and passes the result to ShowImage(canvas, file), which tells the model whether loading worked
 * and the image's size. The window's size is then fixed from the model, and its place is restored
 * from the settings store only when the model asks; closeEvent saves the place when the model's
 * Close returns true.
 */
#include "app/frm_image.h"

#include <QCloseEvent>
#include <QPixmap>

#include "settings/qt_window_placement.h"
#include "util/paths.h"

namespace quilvane {

frmImage::frmImage(SettingsStore& placementStore, QWidget* parent)
    : QWidget(parent, Qt::Window), m_store(placementStore) {
  setObjectName(ImageWindowModel::kPlacementName);
  setWindowTitle(QString::fromUtf8(ImageWindowModel::kCaption));
  m_picImage = new QLabel(this);
  m_picImage->setObjectName("picImage");
  m_picImage->setAutoFillBackground(true);
  // The white fill shows wherever no pixmap covers the label, as when the file could not be read.
  QPalette palette = m_picImage->palette();
  palette.setColor(QPalette::Window, Qt::white);
  m_picImage->setPalette(palette);
}

void frmImage::ShowImage(const std::filesystem::path& file) {
  QImage canvas;
  // A failed load leaves the canvas null, which the next call reports to the model as not loaded.
  canvas.load(QString::fromStdString(Utf8FromPath(file)));
  ShowImage(canvas, file);
}

void frmImage::ShowImage(const QImage& canvas, const std::filesystem::path& file) {
  const bool restore = m_model.ShowImage(file, !canvas.isNull(), canvas.width(), canvas.height());
  m_picImage->setPixmap(canvas.isNull() ? QPixmap() : QPixmap::fromImage(canvas));
  m_picImage->setToolTip(QString::fromStdString(m_model.CanvasToolTip()));
  const int margin = ImageWindowModel::kCanvasMargin;
  m_picImage->setGeometry(margin, margin, m_model.CanvasWidth(), m_model.CanvasHeight());
  // The size is fixed, so the pilot cannot resize the window away from the model's client size.
  setFixedSize(m_model.ClientWidth(), m_model.ClientHeight());
  if (restore) {
    RestoreWidgetPlacement(*this, m_store);
  }
  show();
  // raise brings an already open window to the front.
  raise();
}

void frmImage::closeEvent(QCloseEvent* event) {
  if (m_model.Close()) {
    SaveWidgetPlacement(*this, m_store);
  }
  QWidget::closeEvent(event);
}

}  // namespace quilvane
