/*
 * Tracks which markup link is under the mouse and repaints when that changes. An activation
 * becomes a "link" notification with the link's index, or a plain "click" when no link is at the
 * last pointer position.
 */
#include "toolkit/Text.h"

#include "toolkit/PaintManager.h"

namespace ui {

void* Text::getInterface(std::string_view name) {
  return name == "Text" ? this : Label::getInterface(name);
}

void Text::onEvent(const Event& e) {
  if (e.type == Event::Type::MouseMove || e.type == Event::Type::ButtonUp ||
      e.type == Event::Type::ButtonDown) {
    // The position is kept because activate() gets no point, and it hit-tests where the pointer
    // last was.
    last_ = e.pt;
    if (manager()) {
      int link = layoutText(manager()->metrics()).linkAt(e.pt);
      if (link != hotLink_) { hotLink_ = link; invalidate(); }
    }
  } else if (e.type == Event::Type::MouseLeave && hotLink_ >= 0) {
    hotLink_ = -1;
    invalidate();
  }
  Label::onEvent(e);
}

bool Text::activate() {
  if (!Label::activate() || !manager()) return false;
  int link = layoutText(manager()->metrics()).linkAt(last_);
  if (link >= 0) return clickLink(link);
  manager()->sendNotify(this, "click");
  return true;
}

bool Text::clickLink(int k) {
  // An index outside 0..linkCount()-1 sends nothing and returns false.
  if (!manager() || k < 0 || k >= linkCount()) return false;
  manager()->sendNotify(this, "link", static_cast<std::uintptr_t>(k));
  return true;
}

}  // namespace ui
