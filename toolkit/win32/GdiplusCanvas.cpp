/*
 * Implements Canvas on a GDI+ Graphics and takes its fonts from a shared FontCache. Shapes are
 * filled or stroked with smoothing chosen per call. Pictures are drawn whole, cut out of a strip,
 * or nine-sliced. Under a scaling transform, nine-sliced results are built once at 100 % and
 * cached on the image. Text is shaped by Uniscribe and drawn as GDI+ glyphs; when GDI+ cannot use
 * the face, GDI renders it into a mask at device scale. Clips nest by saving the graphics state on
 * push and restoring it on pop, so pushes and pops must pair.
 */
#include "toolkit/win32/GdiplusCanvas.h"

#include <cmath>
#include <memory>

#include "platform/win32/WinText.h"
#include "toolkit/win32/GdiplusImage.h"
#include "toolkit/win32/GlyphMask.h"
#include "toolkit/win32/UniscribeText.h"

namespace ui {

namespace {

// The Color value is used unchanged as a GDI+ ARGB.
Gdiplus::Color argb(Color c) { return Gdiplus::Color(static_cast<Gdiplus::ARGB>(c)); }

void roundedPath(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& r, Size round) {
  // Radii are capped at half the side, so the arcs never overlap. A 10 x 6 rect with round {8, 8}
  // gets rx 5 and ry 3.
  float rx = std::min<float>(static_cast<float>(round.cx), r.Width / 2);
  float ry = std::min<float>(static_cast<float>(round.cy), r.Height / 2);
  if (rx <= 0 || ry <= 0) {
    path.AddRectangle(r);
    return;
  }
  float dx = rx * 2, dy = ry * 2;
  // One quarter arc per corner, each in a 2rx by 2ry box, going clockwise from the top-left.
  path.AddArc(r.X, r.Y, dx, dy, 180, 90);
  path.AddArc(r.X + r.Width - dx, r.Y, dx, dy, 270, 90);
  path.AddArc(r.X + r.Width - dx, r.Y + r.Height - dy, dx, dy, 0, 90);
  path.AddArc(r.X, r.Y + r.Height - dy, dx, dy, 90, 90);
  path.CloseFigure();
}

}  // namespace

GdiplusCanvas::GdiplusCanvas(Gdiplus::Graphics& graphics, FontCache& fonts, int textHint, int dpiScale)
    : g_(graphics), fonts_(fonts), metrics_(fonts), scale_(dpiScale) {
  g_.SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(textHint));
}

void GdiplusCanvas::fillRect(const Rect& r, Color c) {
  Gdiplus::SolidBrush brush(argb(c));
  // Smoothing is off so edges at whole coordinates stay sharp.
  g_.SetSmoothingMode(Gdiplus::SmoothingModeNone);
  g_.FillRectangle(&brush, r.left, r.top, r.width(), r.height());
}

void GdiplusCanvas::fillRoundRect(const Rect& r, Size round, Color c) {
  Gdiplus::SolidBrush brush(argb(c));
  Gdiplus::GraphicsPath path;
  roundedPath(path, Gdiplus::RectF(static_cast<float>(r.left), static_cast<float>(r.top),
                                   static_cast<float>(r.width()), static_cast<float>(r.height())), round);
  g_.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g_.FillPath(&brush, &path);
}

void GdiplusCanvas::drawBorder(const Rect& r, int width, Color c, Size round) {
  Gdiplus::Pen pen(argb(c), static_cast<Gdiplus::REAL>(width));
  // The stroke lies inside the rectangle: with pixel centres on whole coordinates a pen of
  // width w centred (w - 1) / 2 inside the edge covers exactly the outer w pixels.
  float inset = (width - 1) / 2.0f;
  // A width-1 border on 0..10 strokes 0..9, its last pixel inside r. A width of 3 gives an inset
  // of 1 and a box of 1..8, and the pen covers pixels 0..2 and 7..9.
  Gdiplus::RectF box(r.left + inset, r.top + inset, r.width() - 2 * inset - 1, r.height() - 2 * inset - 1);
  Gdiplus::GraphicsPath path;
  // The radii shrink by half the width, so the stroke's centre follows the rounded outline.
  roundedPath(path, box, {std::max(0, round.cx - width / 2), std::max(0, round.cy - width / 2)});
  g_.SetSmoothingMode(round.cx > 0 ? Gdiplus::SmoothingModeAntiAlias : Gdiplus::SmoothingModeNone);
  g_.DrawPath(&pen, &path);
}

void GdiplusCanvas::drawImage(const Image& image, const Rect& dest, const Rect& source,
                              const Rect& corner, std::optional<Color>, int fade) {
  // The image is assumed to be a GdiplusImage.
  Gdiplus::Bitmap* bitmap = static_cast<const GdiplusImage&>(image).bitmap();
  // Scaling samples beyond the edges of the source. A part of a picture (one state of a button
  // strip) is copied out first, so that its neighbour never bleeds in.
  std::unique_ptr<Gdiplus::Bitmap> cut;
  Rect from = source;
  // If the clone fails, the full bitmap is drawn with the original source rect.
  if (source != Rect{0, 0, image.width(), image.height()}) {
    cut.reset(bitmap->Clone(Gdiplus::Rect(source.left, source.top, source.width(), source.height()),
                            PixelFormat32bppARGB));
    if (cut && cut->GetLastStatus() == Gdiplus::Ok) {
      bitmap = cut.get();
      from = {0, 0, source.width(), source.height()};
    }
  }
  Gdiplus::ImageAttributes attributes;
  // Samples beyond the edge mirror the picture instead of fading into transparency.
  attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  if (fade < 255) {
    // Only alpha is scaled: a fade of 128 multiplies it by about 0.5.
    Gdiplus::ColorMatrix m = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, fade / 255.0f, 0}, {0, 0, 0, 0, 1}}};
    attributes.SetColorMatrix(&m);
  }
  g_.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  // Scaled pictures sample pixel centres; without the half-pixel offset their edges blur.
  g_.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  const Rect& c = corner;
  if (c == Rect{}) {
    g_.DrawImage(bitmap, Gdiplus::Rect(dest.left, dest.top, dest.width(), dest.height()), from.left, from.top,
                 from.width(), from.height(), Gdiplus::UnitPixel, &attributes);
    // The offset mode is reset after every picture, so later fills and lines are not shifted.
    g_.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
    return;
  }
  // Nine-slice: the corner borders keep their size, the edges stretch one way, the middle both.
  // Under a scaled window the nine parts would meet on half pixels and leave seams, so they are
  // put together at 100 % first (once per size) and the result is scaled once.
  Gdiplus::Matrix transform;
  g_.GetTransform(&transform);
  const auto& picture = static_cast<const GdiplusImage&>(image);
  // The joined bitmap needs a positive size of at most kMaxJoinedPixels.
  const bool joinable = dest.width() > 0 && dest.height() > 0 &&
                        static_cast<long long>(dest.width()) * dest.height() <= kMaxJoinedPixels;
  if (!transform.IsIdentity() && joinable) {
    // Fade is part of the key because the attributes are baked into the joined bitmap, which is
    // therefore drawn without them.
    GdiplusImage::JoinKey key{source, corner, {dest.width(), dest.height()}, fade};
    Gdiplus::Bitmap* joined = picture.joined(key);
    if (!joined) {
      auto fresh = std::make_unique<Gdiplus::Bitmap>(dest.width(), dest.height(), PixelFormat32bppPARGB);
      if (fresh->GetLastStatus() == Gdiplus::Ok) {
        Gdiplus::Graphics target(fresh.get());
        target.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        target.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        drawNineParts(target, bitmap, from, corner, {0, 0, dest.width(), dest.height()}, attributes);
        joined = picture.keepJoined(key, std::move(fresh));
      }
    }
    if (joined) {
      g_.DrawImage(joined, Gdiplus::Rect(dest.left, dest.top, dest.width(), dest.height()), 0, 0,
                   dest.width(), dest.height(), Gdiplus::UnitPixel);
      g_.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
      return;
    }
  }
  // An identity transform, an oversized destination or a failed bitmap all end here and draw the
  // nine parts straight to the target.
  drawNineParts(g_, bitmap, from, corner, dest, attributes);
  g_.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
}

void GdiplusCanvas::drawNineParts(Gdiplus::Graphics& target, Gdiplus::Bitmap* bitmap, const Rect& from,
                                  const Rect& c, const Rect& to, Gdiplus::ImageAttributes& attributes) {
  auto part = [&](int dl, int dt, int dr, int db, int sl, int st, int sr, int sb) {
    // Empty parts are skipped, such as a zero corner, or a destination smaller than its corners.
    if (dr <= dl || db <= dt || sr <= sl || sb <= st) return;
    target.DrawImage(bitmap, Gdiplus::Rect(dl, dt, dr - dl, db - dt), sl, st, sr - sl, sb - st,
                     Gdiplus::UnitPixel, &attributes);
  };
  // With to = 0..100 and corner left and right 10, the columns are 0, 10, 90 and 100.
  const int dx[4] = {to.left, to.left + c.left, to.right - c.right, to.right};
  const int dy[4] = {to.top, to.top + c.top, to.bottom - c.bottom, to.bottom};
  const int sx[4] = {from.left, from.left + c.left, from.right - c.right, from.right};
  const int sy[4] = {from.top, from.top + c.top, from.bottom - c.bottom, from.bottom};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      part(dx[col], dy[row], dx[col + 1], dy[row + 1], sx[col], sy[row], sx[col + 1], sy[row + 1]);
}

// Runs are shaped by Uniscribe and their glyphs drawn by GDI+, which keeps the alpha that
// layered windows need and draws as GDI+ always has. A face GDI+ cannot use is drawn by GDI.
void GdiplusCanvas::drawString(Point topLeft, std::string_view utf8, const FontSpec& font, Color c,
                               bool underline, bool rightToLeft) {
  std::wstring text = platform::win32::widen(utf8);
  // Empty text or a fully transparent colour draws nothing.
  if (text.empty() || alphaOf(c) == 0) return;
  FontSpec drawn = font;
  drawn.face = fonts_.faceFor(font, text);
  drawn.underline = font.underline || underline;
  if (Gdiplus::Font* f = fonts_.gdiplusFont(drawn)) drawGlyphs(*f, topLeft, drawn, c, rightToLeft, text);
  else drawThroughMask(topLeft, drawn, c, rightToLeft, text);
}

void GdiplusCanvas::drawGlyphs(Gdiplus::Font& font, Point topLeft, const FontSpec& style, Color c, bool rightToLeft,
                               const std::wstring& text) {
  // Shaping at the size GDI+ draws keeps advances in step with the glyphs.
  FontSpec shaping = fonts_.asDrawn(style);
  HDC dc = fonts_.dc();
  HGDIOBJ old = SelectObject(dc, fonts_.hfont(shaping));
  UniscribeText::Shaped shaped = UniscribeText::shape(dc, fonts_.scriptCache(shaping), text, rightToLeft ? 1 : 0);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  std::vector<UINT16> glyphs;
  std::vector<Gdiplus::PointF> at;
  const float baseline = static_cast<float>(topLeft.y + tm.tmAscent);
  float x = static_cast<float>(topLeft.x);
  for (const auto& item : shaped.items) {
    for (std::size_t i = 0; i < item.glyphs.size(); ++i) {
      glyphs.push_back(item.glyphs[i]);
      // Offsets move glyphs right by du and up by dv from the pen position. The pen moves by each
      // glyph's advance.
      at.emplace_back(x + item.offsets[i].du, baseline - item.offsets[i].dv);
      x += static_cast<float>(item.advances[i]);
    }
  }
  Gdiplus::SolidBrush brush(argb(c));
  if (!glyphs.empty())
    g_.DrawDriverString(glyphs.data(), static_cast<INT>(glyphs.size()), &font, &brush, at.data(), 0, nullptr);
  if (style.underline) {
    // The underline is size / 14 thick, at least 1: a 28 px font gets 2.
    float thickness = std::max(1.0f, style.size / 14.0f);
    g_.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    g_.FillRectangle(&brush, static_cast<float>(topLeft.x), baseline + 1, static_cast<float>(shaped.width), thickness);
  }
}

// The glyphs are drawn by GDI at the device's scale into a coverage mask, which is then put on
// the canvas in the text colour with its alpha.
void GdiplusCanvas::drawThroughMask(Point topLeft, const FontSpec& style, Color c, bool rightToLeft,
                                    const std::wstring& text) {
  Gdiplus::Matrix world;
  g_.GetTransform(&world);
  Gdiplus::REAL m[6];
  world.GetElements(m);
  FontSpec device = style;
  // m[3] is the vertical scale, so a 12 px font at 150 % is rendered at 18 px.
  device.size = std::max(1, static_cast<int>(std::lround(style.size * m[3])));
  HDC dc = fonts_.dc();
  HFONT hfont = fonts_.hfont(device);
  HGDIOBJ old = SelectObject(dc, hfont);
  SCRIPT_CACHE* cache = fonts_.scriptCache(device);
  UniscribeText::Shaped shaped = UniscribeText::shape(dc, cache, text, rightToLeft ? 1 : 0);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  // Room for marks above and below the line and for parts of glyphs outside their advance.
  const int pad = 2 + device.size / 3 + static_cast<int>(tm.tmOverhang);
  const int w = std::min(shaped.width, kMaxExtent) + 2 * pad, h = static_cast<int>(tm.tmHeight) + 2 * pad;
  GlyphMask mask(w, h);
  // If the mask cannot be made, the text is not drawn.
  if (!mask.ok()) return;
  HGDIOBJ maskOld = SelectObject(mask.dc(), hfont);
  UniscribeText::draw(mask.dc(), cache, pad, pad, shaped);
  SelectObject(mask.dc(), maskOld);
  Gdiplus::Bitmap& glyphs = mask.paint(c);
  // The top-left is mapped through the scale and offset of the transform. It moves back by pad
  // because the glyphs sit pad inside the mask.
  int x = static_cast<int>(std::lround(topLeft.x * m[0] + m[4])) - pad;
  int y = static_cast<int>(std::lround(topLeft.y * m[3] + m[5])) - pad;
  // With the transform removed, the mask lands on device pixels one to one; the transform is
  // restored afterwards.
  g_.ResetTransform();
  g_.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  g_.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
  g_.DrawImage(&glyphs, Gdiplus::Rect(x, y, w, h), 0, 0, w, h, Gdiplus::UnitPixel);
  g_.SetTransform(&world);
}

void GdiplusCanvas::drawLine(PointF from, PointF to, const Pen& pen) {
  Gdiplus::Pen p(argb(pen.color), pen.width);
  // Any cap other than Round or Square draws flat.
  Gdiplus::LineCap cap = pen.cap == Pen::Cap::Round    ? Gdiplus::LineCapRound
                         : pen.cap == Pen::Cap::Square ? Gdiplus::LineCapSquare
                                                       : Gdiplus::LineCapFlat;
  p.SetStartCap(cap);
  p.SetEndCap(cap);
  p.SetLineJoin(pen.join == Pen::Join::Round          ? Gdiplus::LineJoinRound
                : pen.join == Pen::Join::MiterClipped ? Gdiplus::LineJoinMiterClipped
                                                      : Gdiplus::LineJoinMiter);
  g_.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  g_.DrawLine(&p, from.x, from.y, to.x, to.y);
}

void GdiplusCanvas::pushClip(const Rect& r) {
  // Each push intersects with the clip already in force, so nested clips only narrow.
  clips_.push_back(g_.Save());
  g_.SetClip(Gdiplus::Rect(r.left, r.top, r.width(), r.height()), Gdiplus::CombineModeIntersect);
}

void GdiplusCanvas::popClip() {
  // An unbalanced pop is ignored.
  if (clips_.empty()) return;
  g_.Restore(clips_.back());
  clips_.pop_back();
}

}  // namespace ui
