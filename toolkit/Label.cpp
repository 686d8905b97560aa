/*
 * Label holds text attributes and parses its text into runs lazily, caching them until textChanged
 * resets runsValid_. layoutText, estimateSize and paintText all build a TextLayout from these
 * runs, the font with font_'s id in the manager's FontTable (an empty table when unattached) and
 * textStyle(). When drawn, link pieces take the manager's link colours, and the link at hotLink_
 * is underlined.
 */
#include "toolkit/Label.h"

#include <algorithm>

#include "toolkit/AttributeParser.h"
#include "toolkit/PaintManager.h"
#include "toolkit/Toolkit.h"

namespace ui {

void* Label::getInterface(std::string_view name) {
  return name == "Label" ? this : Control::getInterface(name);
}

void Label::setAttribute(std::string_view name, std::string_view value) {
  // An unparsable value leaves the field as it is; a parsed one requests a relayout.
  auto flag = [&](bool& field) {
    if (auto b = AttributeParser::boolean(value)) { field = *b; needUpdate(); }
  };
  if (name == "font") { if (auto v = AttributeParser::integer(value)) setFont(*v); }
  else if (name == "textcolor") { if (auto c = AttributeParser::color(value)) textColor_ = *c; }
  else if (name == "disabledtextcolor") { if (auto c = AttributeParser::color(value)) disabledTextColor_ = *c; }
  else if (name == "align") {
    // Matched by substring, with "right" checked before "center"; anything else aligns near. For
    // valign the default is centred.
    style_.align = value.find("right") != std::string_view::npos    ? TextStyle::Align::Far
                   : value.find("center") != std::string_view::npos ? TextStyle::Align::Centre
                                                                    : TextStyle::Align::Near;
  } else if (name == "valign") {
    style_.valign = value.find("top") != std::string_view::npos      ? TextStyle::Align::Near
                    : value.find("bottom") != std::string_view::npos ? TextStyle::Align::Far
                                                                     : TextStyle::Align::Centre;
  } else if (name == "textpadding") { if (auto r = AttributeParser::rect(value)) { textPadding_ = *r; needUpdate(); } }
  else if (name == "wordbreak" || name == "multiline") flag(style_.wordBreak);
  else if (name == "endellipsis") flag(style_.endEllipsis);
  else if (name == "showhtml") { flag(showHtml_); textChanged(); }
  else if (name == "autocalcwidth") flag(autoWidth_);
  else if (name == "autocalcheight") flag(autoHeight_);
  else Control::setAttribute(name, value);
}

void Label::setText(std::string text) {
  // Only auto-sized labels can change size with their text, so only they request a relayout.
  bool sizeFollowsText = autoWidth_ || autoHeight_;
  Control::setText(std::move(text));
  textChanged();
  if (sizeFollowsText) needUpdate();
}

const std::vector<TextRun>& Label::runs() const {
  if (!runsValid_) {
    runs_ = showHtml_ ? RichText::parse(text()) : RichText::plain(text());
    runsValid_ = true;
  }
  return runs_;
}

int Label::linkCount() const {
  int n = 0;
  // The highest link index plus one; runs without a link (-1) add nothing. Example: links 0 and 2
  // give 3.
  for (const auto& r : runs()) n = std::max(n, r.link + 1);
  return n;
}

TextLayout Label::layoutText(TextMetrics& metrics) const {
  // An unattached label gets the empty table, so byId gives that table's default font.
  const FontTable& fonts = manager() ? manager()->fonts() : PaintManager::emptyFonts();
  Rect box = textBox();
  TextLayout layout(runs(), fonts, fonts.byId(font_), metrics, box.width(), textStyle());
  layout.placeIn(box);
  return layout;
}

Size Label::estimateSize(Size available) {
  Size size = Control::estimateSize(available);
  // Control's size stands unless a size follows the text and a manager supplies fonts and metrics.
  if ((!autoWidth_ && !autoHeight_) || !manager()) return size;
  const FontTable& fonts = manager()->fonts();
  TextMetrics& metrics = manager()->metrics();
  if (autoWidth_) {
    TextStyle oneLine = textStyle();
    // Word break is off and the width is 0, so the measured width is the single-line extent.
    oneLine.wordBreak = false;
    TextLayout layout(runs(), fonts, fonts.byId(font_), metrics, 0, oneLine);
    size.cx = clampWidth(layout.extent().cx + textPadding_.left + textPadding_.right);
  }
  if (autoHeight_) {
    // The wrap width is the automatic width when there is one, else the available width, less
    // padding; e.g. 200 - 5 - 5 = 190, and at least 1.
    int width = (size.cx ? size.cx : available.cx) - textPadding_.left - textPadding_.right;
    TextLayout layout(runs(), fonts, fonts.byId(font_), metrics, std::max(1, width), textStyle());
    size.cy = clampHeight(layout.extent().cy + textPadding_.top + textPadding_.bottom);
  }
  return size;
}

TextStyle Label::textStyle() const {
  TextStyle style = style_;
  // Read from Toolkit on every call.
  style.rightToLeft = Toolkit::rightToLeft();
  return style;
}

Color Label::currentTextColor() const {
  return isEnabled() ? textColor_ : disabledTextColor_;
}

Rect Label::textBox() const { return rect_.deflate(textPadding_); }

void Label::paintText(Canvas& canvas) {
  if (text().empty()) return;
  drawLayout(canvas, layoutText(canvas));
}

void Label::drawLayout(Canvas& canvas, const TextLayout& layout) {
  Color base = currentTextColor();
  for (const auto& piece : layout.pieces()) {
    // A piece's own colour overrides the state colour.
    Color c = piece.color.value_or(base);
    bool underline = piece.underline;
    if (piece.link >= 0 && manager()) {
      // Link pieces ignore their own colour; the hot link also gets underlined.
      c = piece.link == hotLink_ ? manager()->linkHoverColor() : manager()->linkColor();
      underline = underline || piece.link == hotLink_;
    }
    canvas.drawString({piece.box.left, piece.box.top}, piece.text, piece.font, c, underline, piece.rightToLeft());
  }
}

}  // namespace ui
