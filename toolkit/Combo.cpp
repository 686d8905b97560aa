/*
 * Combo keeps ListLabelElement children as the items of its drop-down list and tracks the
 * selection as an index in current_, where -1 means nothing is selected. addAt and itemRemoved
 * keep current_ pointing at the same item as children are inserted and removed. selectItem moves
 * the selected flag from the old item to the new one and can notify. chooseItem adds
 * "itemactivate" on top of that. setPos stacks the items in a column below the box, while findAt
 * and paint deal only with the box, which shows its state image and the selected item's text.
 */
#include "toolkit/Combo.h"

#include "toolkit/AttributeParser.h"
#include "toolkit/ListLabelElement.h"
#include "toolkit/PaintManager.h"

namespace ui {

void* Combo::getInterface(std::string_view name) {
  return name == "Combo" ? this : Container::getInterface(name);
}

void Combo::setAttribute(std::string_view name, std::string_view value) {
  auto color = [&](Color& field) {
    if (auto c = AttributeParser::color(value)) field = *c;
  };
  // Both extents are clamped to the allowed range.
  if (name == "dropboxsize") { if (auto s = AttributeParser::size(value)) dropBox_ = {clampExtent(s->cx), clampExtent(s->cy)}; }
  else if (name == "itemfont") { if (auto v = AttributeParser::integer(value)) look_.font = *v; }
  else if (name == "itemtextcolor") color(look_.textColor);
  else if (name == "itemselectedtextcolor") color(look_.selectedTextColor);
  else if (name == "itemselectedbkcolor") color(look_.selectedBkColor);
  else if (name == "itemhotbkcolor") color(look_.hotBkColor);
  else if (name == "itemhottextcolor") color(look_.hotTextColor);
  else if (name == "itembkcolor") color(look_.bkColor);
  else if (name == "itemtextpadding") { if (auto r = AttributeParser::rect(value)) look_.textPadding = *r; }
  else if (name == "itemalign") look_.align = value == "center" ? TextStyle::Align::Centre : value == "right" ? TextStyle::Align::Far : TextStyle::Align::Near;
  else if (name == "textpadding") { if (auto r = AttributeParser::rect(value)) textPadding_ = *r; }
  else if (name == "normalimage") normal_ = std::string(value);
  else if (name == "hotimage") hot_ = std::string(value);
  else if (name == "pushedimage") pushed_ = std::string(value);
  else if (name == "disabledimage") disabled_ = std::string(value);
  else Container::setAttribute(name, value);
}

bool Combo::addAt(Control* control, int index) {
  if (!control) return false;
  // Only list items belong in the list; anything else is dropped.
  if (!control->getInterface("ListLabelElement")) {
    delete control;
    return false;
  }
  if (!Container::addAt(control, index)) return false;
  auto* item = static_cast<ListLabelElement*>(control->getInterface("ListLabelElement"));
  // A child that arrives already selected, or the first child when nothing is selected, becomes
  // current without a notification. Otherwise an insert at or before the current item shifts it.
  // For example, with current 2, inserting at 1 makes current 3.
  if (item->isSelected() || current_ < 0) selectItem(indexOf(control), false);
  else if (indexOf(control) <= current_) ++current_;
  return true;
}

void Combo::itemRemoved(int index) {
  // An index of -1 comes from removeAll, and removing the current item clears the selection.
  // Removing an earlier item shifts current down: with current 3, removing 1 gives 2.
  if (index < 0 || index == current_) current_ = -1;
  else if (index < current_) --current_;
  invalidate();
}

ListLabelElement* Combo::item(int index) const {
  Control* c = itemAt(index);
  return c ? static_cast<ListLabelElement*>(c->getInterface("ListLabelElement")) : nullptr;
}

bool Combo::selectItem(int index, bool notify) {
  if (!item(index)) return false;
  int old = current_;
  // When old is -1, item returns null, so there is nothing to unselect.
  if (auto* previous = item(old)) previous->setSelected(false);
  current_ = index;
  item(index)->setSelected(true);
  invalidate();
  // Choosing the item that is already selected sends no "itemselect". chooseItem still sends
  // "itemactivate" in that case.
  if (notify && manager() && old != index)
    manager()->sendNotify(this, "itemselect", static_cast<std::uintptr_t>(index), old);
  return true;
}

bool Combo::chooseItem(int index) {
  if (!selectItem(index, true)) return false;
  if (manager()) manager()->sendNotify(this, "itemactivate", static_cast<std::uintptr_t>(index));
  return true;
}

// The items live in the drop-down list, not inside the box.
void Combo::setPos(const Rect& r) {
  Control::setPos(r);
  int y = r.bottom;
  for (auto& it : items_) {
    // Items without a fixed height get 28. For a box with bottom 100, three such items span
    // 100–128, 128–156 and 156–184. Each item is as wide as dropBox_.cx, or as the box itself when
    // that is 0.
    int h = it->fixedHeight() ? it->fixedHeight() : 28;
    it->setPos({r.left, y, r.left + (dropBox_.cx ? dropBox_.cx : r.width()), y + h});
    y += h;
  }
}

// This skips Container::findAt, so the items placed below the box never receive hits through the
// combo. Only the box itself can be hit.
Control* Combo::findAt(Point p) { return Control::findAt(p); }

bool Combo::activate() {
  if (!Control::activate() || !manager()) return false;
  manager()->openDropDown(this);
  return true;
}

// Container::paint is not called, so the children are never painted inside the box.
void Combo::paint(Canvas& canvas, const Rect& dirty) {
  if (rect_.intersect(dirty).empty()) return;
  Control::paint(canvas, dirty);
  canvas.pushClip(rect_);
  bool drawn = false;
  if (!isEnabled() && !disabled_.empty()) drawn = drawImage(canvas, disabled_);
  if (!drawn && isPushed() && !pushed_.empty()) drawn = drawImage(canvas, pushed_);
  if (!drawn && isHot() && !hot_.empty()) drawn = drawImage(canvas, hot_);
  if (!drawn && !normal_.empty()) drawImage(canvas, normal_);
  // The selected item's text is laid out in the item font, inside the box minus its text padding,
  // and ends with an ellipsis when it is too long. Each piece is drawn with its own direction.
  if (ListLabelElement* sel = item(current_); sel && manager()) {
    const FontTable& fonts = manager()->fonts();
    TextStyle style;
    style.endEllipsis = true;
    Rect box = rect_.deflate(textPadding_);
    TextLayout layout(RichText::plain(sel->text()), fonts, fonts.byId(look_.font), canvas, box.width(), style);
    layout.placeIn(box);
    for (const auto& p : layout.pieces())
      canvas.drawString({p.box.left, p.box.top}, p.text, p.font, look_.textColor, false, p.rightToLeft());
  }
  canvas.popClip();
}

}  // namespace ui
