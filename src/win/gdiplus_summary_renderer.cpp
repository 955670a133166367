/*
 * Paints a SummaryDrawing, a list of drawing operations, onto a 24-bit GDI+ bitmap and saves it as
 * a JPEG file. The constructor starts GDI+ and keeps its token only on success, and the destructor
 * shuts GDI+ down. Both public calls return false when Started() is false. RenderToJpeg clears the
 * canvas, turns on anti-aliasing, then hands each operation in order to OpPainter. Each overload
 * of OpPainter restores the graphics settings it changes, except for ClipOp, whose clip stays in
 * force for the operations after it.
 */
#include "win/gdiplus_summary_renderer.h"

// clang-format off
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "win/win_text.h"

namespace quilvane {
namespace {

// Character heights follow the screen's 96 dots per inch, as on the pilots' PCs.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

Gdiplus::Color ToColor(const Rgb& colour) {
  return Gdiplus::Color(255, colour.red, colour.green, colour.blue);
}

Gdiplus::PointF ToPoint(const CanvasPoint& point) {
  return Gdiplus::PointF(static_cast<Gdiplus::REAL>(point.x), static_cast<Gdiplus::REAL>(point.y));
}

std::vector<Gdiplus::PointF> ToPoints(const std::vector<CanvasPoint>& points) {
  std::vector<Gdiplus::PointF> out;
  out.reserve(points.size());
  for (const CanvasPoint& point : points) {
    out.push_back(ToPoint(point));
  }
  return out;
}

// The JPEG encoder's class id; false when the system has none.
bool JpegEncoder(CLSID& id) {
  // The encoder list comes in two steps: first its size in bytes, then the list itself into a
  // buffer of that many bytes, since the entries' strings are stored after the array.
  UINT count = 0;
  UINT size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) {
    return false;
  }
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) {
    return false;
  }
  for (UINT i = 0; i < count; ++i) {
    // Encoders are matched by MIME type, and the first JPEG encoder found is used.
    if (std::wstring(codecs[i].MimeType) == L"image/jpeg") {
      id = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

// The visitor for DrawOp, with one overload for each kind of operation, all drawing through the
// Graphics it was given.
class OpPainter {
 public:
  explicit OpPainter(Gdiplus::Graphics& graphics) : m_graphics(graphics) {}

  void operator()(const TextOp& op) {
    const std::wstring family = Widen(op.family);
    const std::wstring text = Widen(op.text);
    // Point size becomes pixels at 96 dpi, rounded and at least 1: 12 points give 16 pixels.
    const auto pixels = static_cast<Gdiplus::REAL>(std::max(1L, std::lround(op.pointSize * kPixelsPerPoint)));
    Gdiplus::Font font(family.c_str(), pixels, op.bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular,
                       Gdiplus::UnitPixel);
    // The typographic format has no padding around the text, so x and y are the text's own corner.
    Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
    // Trailing spaces are measured so that they count toward the width used for alignment.
    format.SetFormatFlags(format.GetFormatFlags() | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    Gdiplus::REAL dx = 0;
    if (op.align != TextAlign::LeftTop) {
      Gdiplus::RectF bounds;
      m_graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::PointF(0, 0), &format,
                               &bounds);
      // CenterTop moves the text left by half its width, and any other alignment except LeftTop
      // moves it by the whole width, so x marks the right end.
      dx = op.align == TextAlign::CenterTop ? -bounds.Width / 2 : -bounds.Width;
    }
    Gdiplus::SolidBrush brush(ToColor(op.colour));
    const Gdiplus::GraphicsState state = m_graphics.Save();
    m_graphics.TranslateTransform(static_cast<Gdiplus::REAL>(op.x), static_cast<Gdiplus::REAL>(op.y));
    m_graphics.RotateTransform(static_cast<Gdiplus::REAL>(-op.angle));  // counter-clockwise on screen
    // dx is applied in the rotated frame, so the alignment shift runs along the slanted text
    // rather than along the page.
    m_graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::PointF(dx, 0), &format, &brush);
    m_graphics.Restore(state);
  }

  void operator()(const RectangleOp& op) {
    const Gdiplus::SmoothingMode before = m_graphics.GetSmoothingMode();
    // Smoothing is off so the frame's edges stay sharp instead of spreading across pixels; the
    // earlier mode is put back for later operations.
    m_graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    Gdiplus::Pen pen(ToColor(op.colour), static_cast<Gdiplus::REAL>(op.penWidth));
    pen.SetLineJoin(Gdiplus::LineJoinMiter);
    m_graphics.DrawRectangle(&pen, op.left, op.top, op.right - op.left, op.bottom - op.top);
    m_graphics.SetSmoothingMode(before);
  }

  void operator()(const FillRectOp& op) {
    Gdiplus::SolidBrush brush(ToColor(op.colour));
    m_graphics.FillRectangle(&brush, op.x, op.y, op.width, op.height);
  }

  void operator()(const ImageOp& op) {
    const std::wstring file = op.file.wstring();
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromFile(file.c_str()));
    if (!image || image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0) {
      return;  // a map that cannot be read leaves the area blank
    }
    const Gdiplus::InterpolationMode before = m_graphics.GetInterpolationMode();
    // Bicubic interpolation scales the image into the target rectangle, and the earlier mode is
    // restored afterwards.
    m_graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    m_graphics.DrawImage(image.get(), Gdiplus::Rect(op.x, op.y, op.width, op.height));
    m_graphics.SetInterpolationMode(before);
  }

  void operator()(const PolygonOp& op) {
    // Alternate filling makes a ring that lies inside another one a hole: an outline with one
    // inner ring fills only the band between the two.
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    for (const auto& ring : op.rings) {
      if (ring.empty()) {
        continue;
      }
      const std::vector<Gdiplus::PointF> points = ToPoints(ring);
      // Each ring is its own closed figure, so no edge joins one ring to the next.
      path.StartFigure();
      path.AddPolygon(points.data(), static_cast<INT>(points.size()));
      path.CloseFigure();
    }
    Gdiplus::SolidBrush brush(ToColor(op.fill));
    m_graphics.FillPath(&brush, &path);
    // A pen width of 0 leaves the polygon without an outline.
    if (op.penWidth > 0) {
      Gdiplus::Pen pen(ToColor(op.outline), static_cast<Gdiplus::REAL>(op.penWidth));
      m_graphics.DrawPath(&pen, &path);
    }
  }

  void operator()(const PolylineOp& op) {
    Gdiplus::Pen pen(ToColor(op.colour), static_cast<Gdiplus::REAL>(op.penWidth));
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    for (const auto& line : op.lines) {
      // Lines with fewer than two points are skipped, as they have no segment to draw.
      if (line.size() < 2) {
        continue;
      }
      const std::vector<Gdiplus::PointF> points = ToPoints(line);
      m_graphics.DrawLines(&pen, points.data(), static_cast<INT>(points.size()));
    }
  }

  void operator()(const CircleOp& op) {
    // The ellipse is given by its bounding square: centre (50, 40) with radius 10 gives left 40,
    // top 30 and size 20.
    const auto left = static_cast<Gdiplus::REAL>(op.centre.x - op.radius);
    const auto top = static_cast<Gdiplus::REAL>(op.centre.y - op.radius);
    const auto size = static_cast<Gdiplus::REAL>(2 * op.radius);
    Gdiplus::SolidBrush brush(ToColor(op.fill));
    Gdiplus::Pen pen(ToColor(op.outline), static_cast<Gdiplus::REAL>(op.penWidth));
    m_graphics.FillEllipse(&brush, left, top, size, size);
    m_graphics.DrawEllipse(&pen, left, top, size, size);
  }

  void operator()(const ClipOp& op) {
    // A clip with no area clears clipping rather than setting an empty clip. Either way the clip
    // stays set for every following operation until the next ClipOp.
    if (op.width <= 0 || op.height <= 0) {
      m_graphics.ResetClip();
    } else {
      m_graphics.SetClip(Gdiplus::Rect(op.x, op.y, op.width, op.height));
    }
  }

 private:
  Gdiplus::Graphics& m_graphics;
};

}  // namespace

GdiplusSummaryRenderer::GdiplusSummaryRenderer() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
    // The token stays 0 on failure, and the destructor relies on that to skip shutdown.
    m_token = token;
  }
}

GdiplusSummaryRenderer::~GdiplusSummaryRenderer() {
  if (m_token != 0) {
    Gdiplus::GdiplusShutdown(m_token);
  }
}

bool GdiplusSummaryRenderer::IsDecodableImage(const std::filesystem::path& file) {
  if (!Started()) {
    return false;
  }
  const std::wstring name = file.wstring();
  std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromFile(name.c_str()));
  // A file counts as decodable only if GDI+ loaded it without error and it has a positive width
  // and height.
  return image && image->GetLastStatus() == Gdiplus::Ok && image->GetWidth() > 0 && image->GetHeight() > 0;
}

bool GdiplusSummaryRenderer::RenderToJpeg(const SummaryDrawing& drawing, const std::filesystem::path& target,
                                          int jpegQuality) {
  CLSID encoder;
  if (!Started() || !JpegEncoder(encoder)) {
    return false;
  }
  Gdiplus::Bitmap canvas(drawing.width, drawing.height, PixelFormat24bppRGB);
  if (canvas.GetLastStatus() != Gdiplus::Ok) {
    return false;
  }
  {
    // The Graphics lives in its own block, so it is destroyed and all drawing is finished before
    // the bitmap is encoded.
    Gdiplus::Graphics graphics(&canvas);
    graphics.Clear(ToColor(drawing.background));
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    OpPainter paint(graphics);
    for (const DrawOp& op : drawing.ops) {
      std::visit(paint, op);
    }
  }
  // The quality goes to the encoder as its only parameter, a single long.
  ULONG quality = static_cast<ULONG>(JpegQualityPercent(jpegQuality));
  Gdiplus::EncoderParameters parameters;
  parameters.Count = 1;
  parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
  parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
  parameters.Parameter[0].NumberOfValues = 1;
  parameters.Parameter[0].Value = &quality;
  const std::wstring name = target.wstring();
  return canvas.Save(name.c_str(), &encoder, &parameters) == Gdiplus::Ok;
}

}  // namespace quilvane
