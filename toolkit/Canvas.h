#pragma once
// Where controls paint. The win32 backend draws with GDI+; the headless backend records the
// calls so that tests can look at what a control painted.
#include <optional>
#include <string_view>

#include "toolkit/FontTable.h"
#include "toolkit/Geometry.h"
#include "toolkit/Image.h"
#include "toolkit/TextAnalysis.h"

namespace ui {

class TextMetrics {
public:
  virtual ~TextMetrics() = default;
  // Width and height of one line of text (no wrapping).
  virtual Size measure(std::string_view utf8, const FontSpec& font) = 0;
  virtual int lineHeight(const FontSpec& font) = 0;
  // Distance from the top of a line of this font to its baseline; runs of different fonts on
  // one line share the baseline.
  virtual int ascent(const FontSpec& font) { return lineHeight(font) * 4 / 5; }
  // Scripts, directions, clusters and break chances of one paragraph; baseLevel 1 for a
  // right-to-left paragraph.
  virtual TextAnalysis analyse(std::string_view utf8, int baseLevel);
  // The font that draws `utf8`: `wanted`, or a face that has glyphs the wanted one lacks.
  virtual FontSpec fontFor(const FontSpec& wanted, std::string_view) { return wanted; }
};

struct Pen {
  enum class Cap { Flat, Square, Round };
  enum class Join { Miter, MiterClipped, Round };
  Color color = 0xFF000000;
  float width = 1;
  Cap cap = Cap::Flat;
  Join join = Join::Miter;
};

class Canvas : public TextMetrics {
public:
  virtual void fillRect(const Rect& r, Color c) = 0;
  virtual void fillRoundRect(const Rect& r, Size round, Color c) = 0;
  virtual void drawBorder(const Rect& r, int width, Color c, Size round) = 0;
  // source is in image pixels; corner borders are kept at their size, the middle is stretched.
  virtual void drawImage(const Image& image, const Rect& dest, const Rect& source,
                         const Rect& corner, std::optional<Color> mask, int fade) = 0;
  // One run of one direction, shaped; a right-to-left run reads from the right end of its box.
  virtual void drawString(Point topLeft, std::string_view utf8, const FontSpec& font, Color c,
                          bool underline, bool rightToLeft) = 0;
  // Anti-aliased line in window coordinates.
  virtual void drawLine(PointF from, PointF to, const Pen& pen) = 0;
  virtual void pushClip(const Rect& r) = 0;
  virtual void popClip() = 0;
  // The window's scale in percent (100 at 96 dpi).
  virtual int dpiScale() const { return 100; }
};

}  // namespace ui
