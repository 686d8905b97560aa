#include "toolkit/RichEdit.h"

#include "toolkit/AttributeParser.h"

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
  if (name == "readonly") { if (auto b = AttributeParser::boolean(value)) readOnly_ = *b; }
  else if (name == "rich") { if (auto b = AttributeParser::boolean(value)) { showHtml_ = *b; textChanged(); } }
  else if (name == "menu" || name == "autovscroll" || name == "vscrollbar") {}
  else Label::setAttribute(name, value);
}

}  // namespace ui
