/*
 * A Label that adds read-only and a maximum length, and opens the manager's native editor when it
 * is activated. The editor hands its result back through commitText, which notifies "textchanged".
 */
#include "toolkit/Edit.h"

#include "toolkit/AttributeParser.h"
#include "toolkit/PaintManager.h"

namespace ui {

void* Edit::getInterface(std::string_view name) {
  return name == "Edit" ? this : Label::getInterface(name);
}

void Edit::setAttribute(std::string_view name, std::string_view value) {
  // Unparsable values leave the field unchanged; maxchar is clamped to 1..32767.
  if (name == "readonly") { if (auto b = AttributeParser::boolean(value)) readOnly_ = *b; }
  else if (name == "maxchar") { if (auto v = AttributeParser::integer(value)) maxChars_ = std::clamp(*v, 1, 32767); }
  else Label::setAttribute(name, value);
}

bool Edit::activate() {
  // Refuses when the base refuses, when read-only, or when not attached to a manager.
  if (!Label::activate() || readOnly_ || !manager()) return false;
  manager()->openEditor(this);
  return true;
}

void Edit::commitText(std::string text) {
  // Unchanged text sends no notification.
  if (text == this->text()) return;
  setText(std::move(text));
  if (manager()) manager()->sendNotify(this, "textchanged");
}

}  // namespace ui
