/*
 * Paints a SummaryDrawing's list of operations onto a Qt image and saves it as JPEG. Render fills
 * a canvas of the drawing's size with the background. It then visits each operation in list order
 * with OpPainter, so later operations paint over earlier ones. Most operations save and restore
 * the painter's state, so a pen, brush, font or rotation stays with its own operation. Clipping is
 * the exception: it lasts until a later ClipOp changes it. Image files go through a size-capped
 * regular-file read and are decoded by their content.
 */
#include "records/qt_summary_renderer.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFontMetricsF>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "util/regular_file.h"

namespace quilvane {

namespace {

// Character heights follow the screen's 96 dots per inch, as on the pilots' PCs.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

QString ToQString(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

QColor ToQColor(const Rgb& colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

QPointF ToQPoint(const CanvasPoint& point) {
  return QPointF(point.x, point.y);
}

// The map images are tens of kilobytes; a file far larger in their place is no map.
constexpr std::uintmax_t kMaxImageFileBytes = 32 * 1024 * 1024;

// Reads an image by its content, not by its file name's extension. Only a regular file
// is read: a pipe in the map's place would hold the report up for good.
QImage ReadImage(const std::filesystem::path& file) {
  const FileRead read = ReadRegularFile(file, kMaxImageFileBytes);
  // Any status other than Read gives a null image. IsDecodableImage and the image operation both
  // treat a null image as unreadable.
  if (read.status != FileReadStatus::Read) {
    return {};
  }
  QByteArray bytes = QByteArray::fromStdString(read.bytes);
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  // Decoding by content lets a map stored under a misleading extension still load.
  reader.setDecideFormatFromContent(true);
  return reader.read();
}

class OpPainter {
 public:
  explicit OpPainter(QPainter& painter) : m_painter(painter) {}

  void operator()(const TextOp& op) {
    QFont font(QString::fromStdString(op.family));
    // Converts point size to pixels at 96 dpi, with a minimum of 1. For example, 7 pt gives
    // lround(9.33) = 9 px.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(op.pointSize * kPixelsPerPoint))));
    font.setBold(op.bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    const QString text = QString::fromStdString(op.text);
    const QFontMetricsF metrics(font);
    double dx = 0;
    // op.x is the text's left, centre or right edge, depending on the alignment. For example, a
    // 40-px-wide CenterTop text starts 20 px left of op.x.
    if (op.align == TextAlign::CenterTop) dx = -metrics.horizontalAdvance(text) / 2;
    if (op.align == TextAlign::RightTop) dx = -metrics.horizontalAdvance(text);
    m_painter.save();
    m_painter.setFont(font);
    m_painter.setPen(ToQColor(op.colour));
    // Translating before rotating turns the text about its anchor, not about the canvas origin.
    m_painter.translate(op.x, op.y);
    m_painter.rotate(-op.angle);  // counter-clockwise on screen
    // drawText places the baseline, so shifting down by the ascent puts the text's top at op.y.
    m_painter.drawText(QPointF(dx, metrics.ascent()), text);
    m_painter.restore();
  }

  void operator()(const RectangleOp& op) {
    m_painter.save();
    // With antialiasing off, the frame's edges stay on whole pixels.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(ToQColor(op.colour));
    pen.setWidth(op.penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(QRectF(op.left, op.top, op.right - op.left, op.bottom - op.top));
    m_painter.restore();
  }

  void operator()(const FillRectOp& op) { m_painter.fillRect(op.x, op.y, op.width, op.height, ToQColor(op.colour)); }

  void operator()(const ImageOp& op) {
    const QImage image = ReadImage(op.file);
    if (image.isNull()) return;  // a map that cannot be read leaves the area blank
    // Area-averaging scale, like a halftone stretch: no moire on downscaled maps.
    m_painter.drawImage(QPoint(op.x, op.y),
                        image.convertToFormat(QImage::Format_RGB32)
                            .scaled(op.width, op.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }

  void operator()(const PolygonOp& op) {
    QPainterPath path;
    // With odd-even filling, any area where rings of one operation overlap is left unfilled.
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& ring : op.rings) {
      if (ring.empty()) continue;
      QPolygonF polygon;
      polygon.reserve(static_cast<qsizetype>(ring.size()));
      for (const CanvasPoint& point : ring) polygon << ToQPoint(point);
      path.addPolygon(polygon);
      path.closeSubpath();
    }
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    // A QPen of width 0 would still draw a one-pixel cosmetic line, so a zero width removes the
    // pen instead.
    if (op.penWidth > 0) {
      m_painter.setPen(QPen(ToQColor(op.outline), op.penWidth));
    } else {
      m_painter.setPen(Qt::NoPen);
    }
    m_painter.setBrush(ToQColor(op.fill));
    m_painter.drawPath(path);
    m_painter.restore();
  }

  void operator()(const PolylineOp& op) {
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(ToQColor(op.colour), op.penWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    m_painter.setPen(pen);
    for (const auto& line : op.lines) {
      QPolygonF polyline;
      for (const CanvasPoint& point : line) polyline << ToQPoint(point);
      m_painter.drawPolyline(polyline);
    }
    m_painter.restore();
  }

  void operator()(const CircleOp& op) {
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(QPen(ToQColor(op.outline), op.penWidth));
    m_painter.setBrush(ToQColor(op.fill));
    m_painter.drawEllipse(ToQPoint(op.centre), op.radius, op.radius);
    m_painter.restore();
  }

  void operator()(const ClipOp& op) {
    // A size of zero or less turns clipping off. This is how the default ClipOp that ends the
    // route map lifts the map's clip.
    if (op.width <= 0 || op.height <= 0) {
      m_painter.setClipping(false);
    } else {
      m_painter.setClipRect(QRect(op.x, op.y, op.width, op.height));
    }
  }

 private:
  QPainter& m_painter;
};

}  // namespace

bool QtSummaryRenderer::IsDecodableImage(const std::filesystem::path& file) {
  return !ReadImage(file).isNull();
}

QImage QtSummaryRenderer::Render(const SummaryDrawing& drawing) const {
  QImage canvas(drawing.width, drawing.height, QImage::Format_RGB32);
  // The background is filled before the painter opens, so every operation paints over it.
  canvas.fill(ToQColor(drawing.background));
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  OpPainter paint(painter);
  for (const DrawOp& op : drawing.ops) {
    std::visit(paint, op);
  }
  // The painter must end before the canvas is returned, so that all painting is finished in the
  // image.
  painter.end();
  return canvas;
}

bool QtSummaryRenderer::RenderToJpeg(const SummaryDrawing& drawing, const std::filesystem::path& target,
                                     int jpegQuality) {
  // Converting to RGB888 drops the unused fourth byte of each RGB32 pixel before the JPEG writer
  // sees the image.
  const QImage rgb = Render(drawing).convertToFormat(QImage::Format_RGB888);
  // The format is named explicitly, so the extension of `target` does not decide the encoding.
  QImageWriter writer(ToQString(target), "jpeg");
  writer.setQuality(JpegQualityPercent(jpegQuality));
  // Returns false when the writer cannot write the file.
  return writer.write(rgb);
}

}  // namespace quilvane
