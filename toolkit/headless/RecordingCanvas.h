#pragma once
// A canvas that keeps a list of what was drawn, for tests of painting code.
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Canvas.h"
#include "toolkit/headless/FixedTextMetrics.h"

namespace ui {

struct DrawOp {
  enum class Kind { Fill, RoundFill, Border, Image, String, Line };
  Kind kind = Kind::Fill;
  Rect rect;      // fill, border, image destination, string box
  Rect source;    // image source
  Size round;
  Color color = 0;
  int width = 0;  // border width
  std::string text;
  PointF from, to;
  Pen pen;
  const Image* image = nullptr;
  std::optional<Rect> clip;  // what the drawing was clipped to, if anything
  bool rightToLeft = false;  // string drawn right to left
};

class RecordingCanvas : public Canvas {
public:
  Size measure(std::string_view utf8, const FontSpec& font) override { return metrics_.measure(utf8, font); }
  int lineHeight(const FontSpec& font) override { return metrics_.lineHeight(font); }
  int ascent(const FontSpec& font) override { return metrics_.ascent(font); }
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

  std::vector<DrawOp> ops;
  std::vector<DrawOp> of(DrawOp::Kind kind) const;

private:
  void record(DrawOp op);

  FixedTextMetrics metrics_;
  std::vector<Rect> clips_;
};

}  // namespace ui
