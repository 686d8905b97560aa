/*
 * Button extends Label with images and colours for the hot, pushed, disabled and focused states,
 * and sends "click" when activated. Painting tries each state in turn: disabled, then pushed, then
 * hot, then focused, and finally normal. The first state that applies and has something set
 * decides what is drawn. Any attribute the button does not know is passed on to Label.
 */
#include "toolkit/Button.h"

#include "toolkit/AttributeParser.h"
#include "toolkit/PaintManager.h"

namespace ui {

void* Button::getInterface(std::string_view name) {
  return name == "Button" ? this : Label::getInterface(name);
}

void Button::setAttribute(std::string_view name, std::string_view value) {
  // An unreadable colour leaves the field unchanged.
  auto color = [&](Color& field) {
    if (auto c = AttributeParser::color(value)) field = *c;
  };
  if (name == "normalimage") normal_ = std::string(value);
  else if (name == "hotimage") hot_ = std::string(value);
  else if (name == "pushedimage") pushed_ = std::string(value);
  else if (name == "disabledimage" || name == "disableimage") disabled_ = std::string(value);
  else if (name == "focusedimage") focused_ = std::string(value);
  else if (name == "hotbkcolor") color(hotBk_);
  else if (name == "pushedbkcolor") color(pushedBk_);
  else if (name == "disabledbkcolor") color(disabledBk_);
  else if (name == "hottextcolor") color(hotText_);
  else if (name == "pushedtextcolor") color(pushedText_);
  else Label::setAttribute(name, value);
}

bool Button::activate() {
  if (!Label::activate()) return false;
  if (manager()) manager()->sendNotify(this, "click");
  return true;
}

void Button::paintBkColor(Canvas& canvas) {
  Color c = bkColor();
  // A colour of 0 means "not set", so a state colour replaces the base colour only when it is set.
  // Disabled beats pushed, and pushed beats hot.
  if (!isEnabled() && disabledBk_) c = disabledBk_;
  else if (isPushed() && pushedBk_) c = pushedBk_;
  else if (isHot() && hotBk_) c = hotBk_;
  // A fully transparent colour draws nothing. With the defaults of 0, nothing is drawn.
  if (alphaOf(c) == 0) return;
  // Only cx is checked here, so a round with cx 0 and cy 5 gives a plain rectangle.
  if (borderRound().cx > 0) canvas.fillRoundRect(rect_, borderRound(), c);
  else canvas.fillRect(rect_, c);
}

void Button::paintStatusImage(Canvas& canvas) {
  // If a state image fails to draw, the next state is tried, so a missing file still falls back to
  // the normal image.
  if (!isEnabled() && !disabled_.empty() && drawImage(canvas, disabled_)) return;
  if (isPushed() && !pushed_.empty() && drawImage(canvas, pushed_)) return;
  if (isHot() && !hot_.empty() && drawImage(canvas, hot_)) return;
  if (isFocused() && !focused_.empty() && drawImage(canvas, focused_)) return;
  if (!normal_.empty()) drawImage(canvas, normal_);
}

Color Button::currentTextColor() const {
  // The pushed and hot text colours apply only while the button is enabled. A disabled button uses
  // Label's colour.
  if (isEnabled() && isPushed() && pushedText_) return pushedText_;
  if (isEnabled() && isHot() && hotText_) return hotText_;
  return Label::currentTextColor();
}

}  // namespace ui
