#include "toolkit/CheckBox.h"

namespace ui {

void* CheckBox::getInterface(std::string_view name) {
  return name == "CheckBox" ? this : Option::getInterface(name);
}

void CheckBox::setAttribute(std::string_view name, std::string_view value) {
  if (name == "group") return;  // a check box stands alone
  Option::setAttribute(name, value);
}

}  // namespace ui
