/*
 * Declares a Canvas that paints through a borrowed Gdiplus::Graphics and the shared FontCache, and
 * hands every measuring, analysis and font-fallback call to a UniscribeMetrics, so text is
 * measured with the same fallback rules it is drawn with. Shapes, images, strings and lines are
 * drawn directly. Clips are kept as saved GDI+ states in a vector alongside pushClip and popClip.
 * Two private text paths are declared: drawGlyphs, which takes a Gdiplus::Font, and
 * drawThroughMask, which does not. drawNineParts is static and works on any target Graphics and
 * bitmap.
 */
#pragma once
// Painting with GDI+ onto a 32-bit ARGB bitmap: the window's back buffer, or a picture that the
// layout viewer saves.
#include <windows.h>
#include "toolkit/win32/GdiplusHeaders.h"

#include <string>
#include <vector>

#include "toolkit/Canvas.h"
#include "toolkit/win32/FontCache.h"
#include "toolkit/win32/UniscribeMetrics.h"

namespace ui {

class GdiplusCanvas : public Canvas {
public:
  // textHint: a Gdiplus::TextRenderingHint value.
  GdiplusCanvas(Gdiplus::Graphics& graphics, FontCache& fonts, int textHint, int dpiScale = 100);

  // Forwarded without change, so a layout measured here matches one measured through the host's
  // own UniscribeMetrics over the same cache.
  Size measure(std::string_view utf8, const FontSpec& font) override { return metrics_.measure(utf8, font); }
  int lineHeight(const FontSpec& font) override { return metrics_.lineHeight(font); }
  int ascent(const FontSpec& font) override { return metrics_.ascent(font); }
  TextAnalysis analyse(std::string_view utf8, int baseLevel) override { return metrics_.analyse(utf8, baseLevel); }
  FontSpec fontFor(const FontSpec& wanted, std::string_view utf8) override { return metrics_.fontFor(wanted, utf8); }
  void fillRect(const Rect& r, Color c) override;
  void fillRoundRect(const Rect& r, Size round, Color c) override;
  void drawBorder(const Rect& r, int width, Color c, Size round) override;
  void drawImage(const Image& image, const Rect& dest, const Rect& source, const Rect& corner,
                 std::optional<Color> mask, int fade) override;
  void drawString(Point topLeft, std::string_view utf8, const FontSpec& font, Color c, bool underline,
                  bool rightToLeft) override;
  void drawLine(PointF from, PointF to, const Pen& pen) override;
  void pushClip(const Rect& r) override;
  void popClip() override;
  // Percent, as passed to the constructor; 100 unless given.
  int dpiScale() const override { return scale_; }

  // Largest nine-slice joined into a bitmap of its own (16 MiB); larger ones draw part by part.
  static constexpr long long kMaxJoinedPixels = 2048LL * 2048;

private:
  static void drawNineParts(Gdiplus::Graphics& target, Gdiplus::Bitmap* bitmap, const Rect& from,
                            const Rect& corner, const Rect& to, Gdiplus::ImageAttributes& attributes);
  void drawGlyphs(Gdiplus::Font& font, Point topLeft, const FontSpec& style, Color c, bool rightToLeft,
                  const std::wstring& text);
  void drawThroughMask(Point topLeft, const FontSpec& style, Color c, bool rightToLeft, const std::wstring& text);

  // Held by reference: the Graphics and the FontCache must outlive the canvas.
  Gdiplus::Graphics& g_;
  FontCache& fonts_;
  // Declared after fonts_, and members are initialised in declaration order.
  UniscribeMetrics metrics_;
  int scale_;
  std::vector<Gdiplus::GraphicsState> clips_;
};

}  // namespace ui
