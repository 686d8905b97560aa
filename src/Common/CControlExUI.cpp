/*
 * A control that, when named as the install-result logo, draws a tick or a cross in its border
 * color on top of its normal painting.
 */
#include "src/Common/CControlExUI.h"

void* CControlExUI::getInterface(std::string_view name) {
  return name == "ControlEx" ? this : ui::Control::getInterface(name);
}

void CControlExUI::paint(ui::Canvas& canvas, const ui::Rect& dirty) {
  ui::Control::paint(canvas, dirty);
  // The mark is skipped when the control's area lies outside the dirty region.
  if (pos().intersect(dirty).empty()) return;
  paintMark(canvas);
}

// The marks are placed for the 80 by 80 ring of the shipped result page.
void CControlExUI::paintMark(ui::Canvas& canvas) {
  const bool ok = name() == "logo_install_ok";
  if (!ok && name() != "logo_install_fail") return;
  const float l = static_cast<float>(rect_.left), t = static_cast<float>(rect_.top);
  const float r = static_cast<float>(rect_.right), b = static_cast<float>(rect_.bottom);
  ui::Pen pen;
  pen.color = borderColor();
  pen.width = 6;
  pen.cap = ui::Pen::Cap::Square;
  // The clip keeps the 6-pixel strokes and their square caps inside the control's rectangle.
  canvas.pushClip(rect_);
  if (ok) {
    pen.join = ui::Pen::Join::MiterClipped;
    // Both tick strokes end at the same point, 38 from the left edge and about 27 above the
    // bottom.
    canvas.drawLine({l + 25, t + 42}, {l + 38, b - 27.08f}, pen);
    canvas.drawLine({r - 23.5f, t + 26.5f}, {l + 38, b - 27.08f}, pen);
  } else {
    canvas.drawLine({l + 25.83f, t + 25.83f}, {r - 25.83f, b - 25.83f}, pen);
    canvas.drawLine({r - 25.83f, t + 25.83f}, {l + 25.83f, b - 25.83f}, pen);
  }
  canvas.popClip();
}
