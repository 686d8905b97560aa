#include "toolkit/headless/RecordingCanvas.h"

namespace ui {

void RecordingCanvas::fillRect(const Rect& r, Color c) {
  DrawOp op;
  op.kind = DrawOp::Kind::Fill;
  op.rect = r;
  op.color = c;
  ops.push_back(op);
}

void RecordingCanvas::fillRoundRect(const Rect& r, Size round, Color c) {
  DrawOp op;
  op.kind = DrawOp::Kind::RoundFill;
  op.rect = r;
  op.round = round;
  op.color = c;
  ops.push_back(op);
}

void RecordingCanvas::drawBorder(const Rect& r, int width, Color c, Size round) {
  DrawOp op;
  op.kind = DrawOp::Kind::Border;
  op.rect = r;
  op.width = width;
  op.color = c;
  op.round = round;
  ops.push_back(op);
}

void RecordingCanvas::drawImage(const Image& image, const Rect& dest, const Rect& source,
                                const Rect&, std::optional<Color>, int) {
  DrawOp op;
  op.kind = DrawOp::Kind::Image;
  op.rect = dest;
  op.source = source;
  op.image = &image;
  ops.push_back(op);
}

void RecordingCanvas::drawString(Point topLeft, std::string_view utf8, const FontSpec& font,
                                 Color c, bool, bool rightToLeft) {
  DrawOp op;
  op.kind = DrawOp::Kind::String;
  Size s = measure(utf8, font);
  op.rect = {topLeft.x, topLeft.y, topLeft.x + s.cx, topLeft.y + s.cy};
  op.text = std::string(utf8);
  op.color = c;
  op.rightToLeft = rightToLeft;
  ops.push_back(op);
}

void RecordingCanvas::drawLine(PointF from, PointF to, const Pen& pen) {
  DrawOp op;
  op.kind = DrawOp::Kind::Line;
  op.from = from;
  op.to = to;
  op.pen = pen;
  op.color = pen.color;
  ops.push_back(op);
}

std::vector<DrawOp> RecordingCanvas::of(DrawOp::Kind kind) const {
  std::vector<DrawOp> out;
  for (const auto& op : ops)
    if (op.kind == kind) out.push_back(op);
  return out;
}

}  // namespace ui
