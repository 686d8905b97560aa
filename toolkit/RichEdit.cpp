/*
 * Extends Label with vertical scrolling of wrapped marked-up text. The text's height at a width
 * comes from a TextLayout and is cached per width. maxScroll() is that height minus the padded
 * box's height. textBox() shifts the label's text box up by the scroll offset, so Label paints
 * only the visible slice. The bar is painted after the text, over the control's right edge.
 */
#include "toolkit/RichEdit.h"

#include <algorithm>

#include "toolkit/AttributeParser.h"
#include "toolkit/PaintManager.h"

namespace ui {

RichEdit::RichEdit() {
  Label::setAttribute("showhtml", "true");
  Label::setAttribute("wordbreak", "true");
  Label::setAttribute("valign", "top");
}

void* RichEdit::getInterface(std::string_view name) {
  return name == "RichEdit" ? this : Label::getInterface(name);
}

void RichEdit::setAttribute(std::string_view name, std::string_view value) {
  // The cached height is dropped for every attribute name, not only the ones handled here.
  heightWidth_ = -1;
  auto flag = [&](bool& field) {
    if (auto b = AttributeParser::boolean(value)) field = *b;
  };
  // "menu" is accepted and ignored rather than passed to Label; "rich" sets the markup flag and
  // then calls textChanged().
  if (name == "readonly") flag(readOnly_);
  else if (name == "rich") { flag(showHtml_); textChanged(); }
  else if (name == "vscrollbar") flag(vscrollBar_);
  else if (name == "autovscroll") flag(autoVScroll_);
  else if (name == "menu") {}
  else Label::setAttribute(name, value);
}

void RichEdit::setText(std::string text) {
  Label::setText(std::move(text));
  heightWidth_ = -1;
  scroll_ = 0;  // a new text starts at its top
}

int RichEdit::textHeight(int width) const {
  if (!manager()) return 0;
  // A second request at the same width is answered from the cache; the layout gets at least 1 as
  // its width, but the cache keeps the width as given.
  if (width == heightWidth_) return height_;
  const FontTable& fonts = manager()->fonts();
  TextLayout layout(runs(), fonts, fonts.byId(font()), manager()->metrics(), std::max(1, width), textStyle());
  heightWidth_ = width;
  height_ = layout.extent().cy;
  return height_;
}

bool RichEdit::scrollBarShown() const {
  Rect box = paddedBox();
  // The height is measured at the width left beside the bar, so the bar shows only when the text,
  // wrapped that narrow, is taller than the box.
  return vscrollBar_ && textHeight(box.width() - kScrollBarWidth) > box.height();
}

int RichEdit::maxScroll() const {
  if (!scrolls()) return 0;
  Rect box = paddedBox();
  int width = box.width() - (scrollBarShown() ? kScrollBarWidth : 0);
  return std::max(0, textHeight(width) - box.height());
}

void RichEdit::scrollTo(int y) {
  int to = std::clamp(y, 0, maxScroll());
  if (to == scroll_) return;
  scroll_ = to;
  invalidate();
}

bool RichEdit::wheel(int delta) {
  if (!scrolls() || !manager()) return false;
  int line = manager()->metrics().lineHeight(manager()->fonts().byId(font()));
  // A wheel delta of 120 moves three lines: with 16-pixel lines, 120 scrolls 48 pixels toward the
  // top and -240 scrolls 96 pixels down.
  scrollTo(scroll_ - delta * 3 * line / 120);
  return true;
}

void RichEdit::onEvent(const Event& e) {
  // A press in the bar's column maps its height proportionally: with a control 200 tall and
  // maxScroll 400, a press 50 pixels down scrolls to 100.
  if (e.type == Event::Type::ButtonDown && scrollBarShown() && e.pt.x >= rect_.right - kScrollBarWidth &&
      rect_.height() > 0)
    scrollTo((e.pt.y - rect_.top) * maxScroll() / rect_.height());
  Label::onEvent(e);
}

Rect RichEdit::textBox() const {
  Rect box = paddedBox();
  if (!scrolls()) return box;
  if (scrollBarShown()) box.right -= kScrollBarWidth;
  return box.offset(0, -scroll_);
}

void RichEdit::paintText(Canvas& canvas) {
  Label::paintText(canvas);
  if (!scrollBarShown()) return;
  Rect track{rect_.right - kScrollBarWidth, rect_.top, rect_.right, rect_.bottom};
  canvas.fillRect(track, 0xFFF0F0F0);
  int view = track.height(), total = view + maxScroll();
  // The thumb is the visible share of the total, at least kScrollBarWidth long: view 200 and
  // maxScroll 400 give 200*200/600 = 66, and its top then moves over 134 pixels as scroll goes
  // from 0 to 400.
  int length = std::max(kScrollBarWidth, view * view / std::max(1, total));
  int top = maxScroll() ? scroll_ * (view - length) / maxScroll() : 0;
  canvas.fillRoundRect({track.left + 2, track.top + top, track.right - 2, track.top + top + length}, {3, 3},
                       0xFFC1C1C1);
}

}  // namespace ui
