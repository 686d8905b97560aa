/*
 * Turns each drawing call into a DrawOp appended to ops, together with the clip in force at that
 * moment, so tests can check what was painted. of() filters the list by kind.
 */
#include "toolkit/headless/RecordingCanvas.h"

namespace ui {

void RecordingCanvas::record(DrawOp op) {
  // An op drawn outside any pushClip keeps an empty clip.
  if (!clips_.empty()) op.clip = clips_.back();
  ops.push_back(std::move(op));
}

void RecordingCanvas::pushClip(const Rect& r) {
  // Each nested clip is intersected with the one enclosing it, so the stored clip only ever
  // narrows.
  clips_.push_back(clips_.empty() ? r : clips_.back().intersect(r));
}

void RecordingCanvas::popClip() {
  // An unbalanced pop is ignored.
  if (!clips_.empty()) clips_.pop_back();
}

void RecordingCanvas::fillRect(const Rect& r, Color c) {
  DrawOp op;
  op.kind = DrawOp::Kind::Fill;
  op.rect = r;
  op.color = c;
  record(std::move(op));
}

void RecordingCanvas::fillRoundRect(const Rect& r, Size round, Color c) {
  DrawOp op;
  op.kind = DrawOp::Kind::RoundFill;
  op.rect = r;
  op.round = round;
  op.color = c;
  record(std::move(op));
}

void RecordingCanvas::drawBorder(const Rect& r, int width, Color c, Size round) {
  DrawOp op;
  op.kind = DrawOp::Kind::Border;
  op.rect = r;
  op.width = width;
  op.color = c;
  op.round = round;
  record(std::move(op));
}

void RecordingCanvas::drawImage(const Image& image, const Rect& dest, const Rect& source,
                                const Rect&, std::optional<Color>, int) {
  DrawOp op;
  op.kind = DrawOp::Kind::Image;
  op.rect = dest;
  op.source = source;
  // Only the address is kept, so the image must outlive any test that reads op.image.
  op.image = &image;
  record(std::move(op));
}

void RecordingCanvas::drawString(Point topLeft, std::string_view utf8, const FontSpec& font,
                                 Color c, bool, bool rightToLeft) {
  DrawOp op;
  op.kind = DrawOp::Kind::String;
  // The box size comes from the fixed text metrics, not from a real font.
  Size s = measure(utf8, font);
  op.rect = {topLeft.x, topLeft.y, topLeft.x + s.cx, topLeft.y + s.cy};
  op.text = std::string(utf8);
  op.color = c;
  op.rightToLeft = rightToLeft;
  record(std::move(op));
}

void RecordingCanvas::drawLine(PointF from, PointF to, const Pen& pen) {
  DrawOp op;
  op.kind = DrawOp::Kind::Line;
  op.from = from;
  op.to = to;
  op.pen = pen;
  op.color = pen.color;
  record(std::move(op));
}

std::vector<DrawOp> RecordingCanvas::of(DrawOp::Kind kind) const {
  std::vector<DrawOp> out;
  for (const auto& op : ops)
    if (op.kind == kind) out.push_back(op);
  return out;
}

}  // namespace ui
