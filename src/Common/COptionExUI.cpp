/*
 * Paints the skin option. paint adds a chevron to the control named install_setting. paintBkColor
 * draws unselected options of kDotGroup as rounded rectangles inset 5 pixels on each side, with
 * colorround as the corner size.
 */
#include "src/Common/COptionExUI.h"

#include "toolkit/AttributeParser.h"

void* COptionExUI::getInterface(std::string_view name) {
  return name == "OptionEx" ? this : ui::Option::getInterface(name);
}

void COptionExUI::setAttribute(std::string_view name, std::string_view value) {
  if (name == "colorround") {
    // An unparsable value keeps the previous corner size.
    if (auto s = ui::AttributeParser::size(value)) colorRound_ = *s;
  } else {
    ui::Option::setAttribute(name, value);
  }
}

void COptionExUI::paint(ui::Canvas& canvas, const ui::Rect& dirty) {
  ui::Option::paint(canvas, dirty);
  // The chevron is drawn only when the control overlaps the dirty area.
  if (!pos().intersect(dirty).empty() && name() == "install_setting") paintChevron(canvas);
}

void COptionExUI::paintBkColor(ui::Canvas& canvas) {
  if (group() != kDotGroup || isSelected()) {
    ui::Option::paintBkColor(canvas);
    return;
  }
  // A fully transparent background draws nothing.
  if (ui::alphaOf(bkColor()) == 0) return;
  ui::Rect dot{rect_.left + 5, rect_.top, rect_.right - 5, rect_.bottom};
  if (dot.empty()) return;
  canvas.fillRoundRect(dot, colorRound_, bkColor());
}

void COptionExUI::paintChevron(ui::Canvas& canvas) {
  const float t = static_cast<float>(rect_.top), r = static_cast<float>(rect_.right);
  ui::Pen pen;
  pen.color = textColor();
  pen.width = 1.5f;
  pen.cap = ui::Pen::Cap::Round;
  pen.join = ui::Pen::Join::Round;
  // The strokes meet at top+6 for a "^" when selected, and at top+11 for a "v" otherwise.
  if (isSelected()) {
    canvas.drawLine({r - 13, t + 11}, {r - 8, t + 6}, pen);
    canvas.drawLine({r - 3, t + 11}, {r - 8, t + 6}, pen);
  } else {
    canvas.drawLine({r - 13, t + 6}, {r - 8, t + 11}, pen);
    canvas.drawLine({r - 3, t + 6}, {r - 8, t + 11}, pen);
  }
}
