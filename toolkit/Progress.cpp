/*
 * A Label that draws a bar for value_ within min_..max_. setAttribute reads the range, direction
 * and fill settings. filledRect turns the value into a rectangle inside rect_, and
 * paintStatusImage fills it with the colour and then the clipped image.
 */
#include "toolkit/Progress.h"

#include "toolkit/AttributeParser.h"

namespace ui {

void* Progress::getInterface(std::string_view name) {
  return name == "Progress" ? this : Label::getInterface(name);
}

void Progress::setAttribute(std::string_view name, std::string_view value) {
  auto num = [&](int& field) {
    if (auto v = AttributeParser::integer(value)) field = *v;
  };
  if (name == "hor") { if (auto b = AttributeParser::boolean(value)) horizontal_ = *b; }
  else if (name == "min") num(min_);
  else if (name == "max") num(max_);
  else if (name == "value") { if (auto v = AttributeParser::integer(value)) setValue(*v); }
  else if (name == "forecolor") { if (auto c = AttributeParser::color(value)) foreColor_ = *c; }
  else if (name == "foreimage") foreImage_ = std::string(value);
  else Label::setAttribute(name, value);
}

void Progress::setValue(int v) {
  if (v == value_) return;
  value_ = v;
  invalidate();
}

// 64-bit arithmetic avoids overflow on wide ranges. With min 0, max 100, value 25 and width 200,
// the horizontal fill ends at left + 25 * 200 / 100 = left + 50. A vertical bar fills from the
// bottom: with height 80, the top is at top + 80 * 75 / 100 = top + 60.
Rect Progress::filledRect() const {
  long long span = static_cast<long long>(max_) - min_;
  // An empty or inverted range gives a zero-width fill, so nothing is painted.
  if (span <= 0) return {rect_.left, rect_.top, rect_.left, rect_.bottom};
  // Values outside the range are pinned, so the fill never leaves rect_.
  long long v = std::clamp<long long>(static_cast<long long>(value_) - min_, 0, span);
  if (horizontal_)
    return {rect_.left, rect_.top, rect_.left + static_cast<int>(v * rect_.width() / span), rect_.bottom};
  return {rect_.left, rect_.top + static_cast<int>(rect_.height() * (span - v) / span), rect_.right, rect_.bottom};
}

void Progress::paintStatusImage(Canvas& canvas) {
  Rect fill = filledRect();
  if (fill.empty()) return;
  if (alphaOf(foreColor_)) {
    if (borderRound().cx > 0) canvas.fillRoundRect(fill, borderRound(), foreColor_);
    else canvas.fillRect(fill, foreColor_);
  }
  if (!foreImage_.empty()) {
    // Clipping to the fill shows only the filled share of the full-size image.
    canvas.pushClip(fill);
    drawImage(canvas, foreImage_);
    canvas.popClip();
  }
}

}  // namespace ui
