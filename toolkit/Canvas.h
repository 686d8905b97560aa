#pragma once
// Where controls paint. The win32 backend draws with GDI+; the headless backend records the
// calls so that tests can look at what a control painted.
#include <optional>
#include <string_view>

#include "toolkit/FontTable.h"
#include "toolkit/Geometry.h"
#include "toolkit/Image.h"

namespace ui {

class TextMetrics {
public:
  virtual ~TextMetrics() = default;
  // Width and height of one line of text (no wrapping).
  virtual Size measure(std::string_view utf8, const FontSpec& font) = 0;
  virtual int lineHeight(const FontSpec& font) = 0;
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
  virtual void drawString(Point topLeft, std::string_view utf8, const FontSpec& font, Color c,
                          bool underline) = 0;
  // Anti-aliased line in window coordinates.
  virtual void drawLine(PointF from, PointF to, const Pen& pen) = 0;
  virtual void pushClip(const Rect& r) = 0;
  virtual void popClip() = 0;
  // The window's scale in percent (100 at 96 dpi).
  virtual int dpiScale() const { return 100; }
};

}  // namespace ui
