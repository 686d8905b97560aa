/*
 * Shows only the child at current_; showCurrent() re-applies this after each selection, each
 * insertion and each selectedid attribute, and asks for a new layout.
 */
#include "toolkit/TabLayout.h"

#include "toolkit/AttributeParser.h"

namespace ui {

void* TabLayout::getInterface(std::string_view name) {
  return name == "TabLayout" ? this : Container::getInterface(name);
}

void TabLayout::setAttribute(std::string_view name, std::string_view value) {
  if (name == "selectedid") {
    if (auto v = AttributeParser::integer(value)) {
      // Negative ids become 0. A value beyond the pages is kept as it is, and the page at that
      // index shows once it is added.
      current_ = std::max(0, *v);
      showCurrent();
    }
  } else {
    Container::setAttribute(name, value);
  }
}

bool TabLayout::addAt(Control* control, int index) {
  if (!Container::addAt(control, index)) return false;
  showCurrent();
  return true;
}

bool TabLayout::selectItem(int index) {
  if (index < 0 || index >= count()) return false;
  current_ = index;
  showCurrent();
  return true;
}

void TabLayout::showCurrent() {
  for (int i = 0; i < count(); ++i) items_[i]->setVisible(i == current_);
  needUpdate();
}

}  // namespace ui
