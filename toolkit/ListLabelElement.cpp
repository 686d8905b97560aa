/*
 * A combo list item: a Label that also answers to "ListLabelElement" and "ListItem" and keeps its
 * own selected flag.
 */
#include "toolkit/ListLabelElement.h"

#include "toolkit/AttributeParser.h"

namespace ui {

void* ListLabelElement::getInterface(std::string_view name) {
  return name == "ListLabelElement" || name == "ListItem" ? this : Label::getInterface(name);
}

void ListLabelElement::setAttribute(std::string_view name, std::string_view value) {
  if (name == "selected") {
    // An unreadable value keeps the current flag.
    if (auto b = AttributeParser::boolean(value)) selected_ = *b;
  } else {
    Label::setAttribute(name, value);
  }
}

}  // namespace ui
