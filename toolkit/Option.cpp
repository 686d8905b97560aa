/*
 * A button that can be selected. activate toggles a lone option or selects a grouped one. selected
 * stores the flag, asks the PaintManager to clear the other members of the group, notifies and
 * repaints. The painting overrides use the selected colours and images when the option is selected
 * and fall back to Button otherwise.
 */
#include "toolkit/Option.h"

#include "toolkit/AttributeParser.h"
#include "toolkit/PaintManager.h"

namespace ui {

void* Option::getInterface(std::string_view name) {
  return name == "Option" ? this : Button::getInterface(name);
}

void Option::setAttribute(std::string_view name, std::string_view value) {
  if (name == "group") group_ = std::string(value);
  else if (name == "selected") { if (auto b = AttributeParser::boolean(value)) selected(*b, false); }
  else if (name == "selectedimage") selectedImage_ = std::string(value);
  else if (name == "selectedhotimage") selectedHotImage_ = std::string(value);
  else if (name == "foreimage") foreImage_ = std::string(value);
  else if (name == "selectedbkcolor") { if (auto c = AttributeParser::color(value)) selectedBk_ = *c; }
  else if (name == "selectedtextcolor") { if (auto c = AttributeParser::color(value)) selectedText_ = *c; }
  else Button::setAttribute(name, value);
}

void Option::setManager(PaintManager* manager, Container* parent) {
  Button::setManager(manager, parent);
  // An option that arrives selected takes the selection of its group.
  if (manager && selected_ && !group_.empty()) manager->selectInGroup(this, false);
}

// The alive_ flag is copied first, because the click handler run by Button::activate may destroy
// this option. The destructor then clears the shared flag, and the copy keeps it readable.
bool Option::activate() {
  std::shared_ptr<bool> alive = alive_;
  if (!Button::activate()) return false;
  if (!*alive) return true;
  // An ungrouped option toggles. A grouped one only selects, so clicking the selected member of a
  // group changes nothing.
  selected(group_.empty() ? !selected_ : true);
  return true;
}

void Option::selected(bool select, bool notify) {
  // Repeating the current state does nothing, so no notification or repaint is sent.
  if (select == selected_) return;
  selected_ = select;
  // The rest of the group is cleared before this option's own "selectchanged" is sent.
  if (manager() && selected_ && !group_.empty()) manager()->selectInGroup(this, notify);
  if (manager() && notify) manager()->sendNotify(this, "selectchanged");
  invalidate();
}

void Option::paintBkColor(Canvas& canvas) {
  // A selected background colour with zero alpha falls back to Button's background.
  if (selected_ && alphaOf(selectedBk_)) {
    if (borderRound().cx > 0) canvas.fillRoundRect(rect_, borderRound(), selectedBk_);
    else canvas.fillRect(rect_, selectedBk_);
    return;
  }
  Button::paintBkColor(canvas);
}

// When selected, the hot selected image is tried before the plain selected image, and Button's
// images are used only if neither was drawn. foreimage always goes on top.
void Option::paintStatusImage(Canvas& canvas) {
  bool drawn = false;
  if (selected_) {
    if (isHot() && !selectedHotImage_.empty()) drawn = drawImage(canvas, selectedHotImage_);
    if (!drawn && !selectedImage_.empty()) drawn = drawImage(canvas, selectedImage_);
  }
  if (!drawn) Button::paintStatusImage(canvas);
  if (!foreImage_.empty()) drawImage(canvas, foreImage_);
}

Color Option::currentTextColor() const {
  // A selected text colour of 0 counts as unset, and a disabled option always uses Button's
  // colour.
  if (selected_ && selectedText_ && isEnabled()) return selectedText_;
  return Button::currentTextColor();
}

}  // namespace ui
