/*
 * Container owns its children through items_. Their order is the paint order, and later children
 * are also checked first when hit-testing. Adding, removing and detaching update each child's
 * manager and parent links, call the itemRemoved hook so subclasses can adjust indices, and
 * request a new layout. setPos places non-floating children in the inner area and floating ones by
 * their pos and floatalign. paint draws the non-floating children first, then the floating ones.
 */
#include "toolkit/Container.h"

#include "toolkit/AttributeParser.h"
#include "toolkit/PaintManager.h"

namespace ui {

void* Container::getInterface(std::string_view name) {
  return name == "Container" ? this : Control::getInterface(name);
}

void Container::setAttribute(std::string_view name, std::string_view value) {
  if (name == "inset") { if (auto r = AttributeParser::rect(value)) setInset(*r); }
  else if (name == "childpadding") { if (auto v = AttributeParser::integer(value)) childPadding_ = std::clamp(*v, 0, kMaxExtent); }
  else if (name == "childalign") {
    childAlign_ = value == "center" ? kAlignHCentre : value == "right" ? kAlignRight : 0;
  } else if (name == "childvalign") {
    childVAlign_ = value == "vcenter" || value == "center" ? kAlignVCentre : value == "bottom" ? kAlignBottom : 0;
  } else if (name == "vscrollbar") {
    if (auto b = AttributeParser::boolean(value)) vscroll_ = *b;
  } else {
    Control::setAttribute(name, value);
  }
}

Control* Container::itemAt(int index) const {
  // An index out of range gives nullptr.
  return index >= 0 && index < count() ? items_[index].get() : nullptr;
}

int Container::indexOf(const Control* c) const {
  for (int i = 0; i < count(); ++i)
    if (items_[i].get() == c) return i;
  return -1;
}

bool Container::add(Control* control) { return addAt(control, count()); }

bool Container::addAt(Control* control, int index) {
  if (!control) return false;
  // The index is clamped. With 3 children, -5 becomes 0 and 99 becomes 3, which appends.
  index = std::clamp(index, 0, count());
  items_.insert(items_.begin() + index, std::unique_ptr<Control>(control));
  // The child takes this container's manager and this container as its parent. A nested container
  // passes them on to its own children.
  control->setManager(manager(), this);
  needUpdate();
  return true;
}

bool Container::remove(Control* control) { return removeAt(indexOf(control)); }

bool Container::removeAt(int index) {
  if (index < 0 || index >= count()) return false;
  // Erasing destroys the child, and its destructor informs the manager.
  items_.erase(items_.begin() + index);
  itemRemoved(index);
  needUpdate();
  return true;
}

void Container::removeAll() {
  items_.clear();
  // -1 tells subclasses that every child is gone.
  itemRemoved(-1);
  needUpdate();
}

Control* Container::detach(int index) {
  if (index < 0 || index >= count()) return nullptr;
  // The pointer is released before the erase so that the erase does not delete the control.
  Control* c = items_[index].release();
  items_.erase(items_.begin() + index);
  itemRemoved(index);
  // The detached control leaves its manager, which is told, and has no parent.
  c->setManager(nullptr, nullptr);
  needUpdate();
  return c;
}

void Container::setInset(const Rect& r) { inset_ = r; needUpdate(); }

void Container::setManager(PaintManager* manager, Container* parent) {
  Control::setManager(manager, parent);
  for (auto& item : items_) item->setManager(manager, this);
}

Control* Container::findByName(std::string_view name) {
  if (Control* self = Control::findByName(name)) return self;
  for (auto& item : items_)
    if (Control* c = item->findByName(name)) return c;
  return nullptr;
}

Control* Container::findAt(Point p) {
  if (!isVisible() || !rect_.contains(p)) return nullptr;
  // Children are scanned from last to first because later children are painted on top.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (Control* c = (*it)->findAt(p)) return c;
  // Containers only arrange: a point on a container's empty area hits nothing, so a layout
  // stacked over another (the hidden configuration) does not swallow its clicks.
  return nullptr;
}

void Container::setEnabled(bool enabled) {
  Control::setEnabled(enabled);
  for (auto& item : items_) item->setEnabled(enabled);
}

void Container::placeFloat(Control& child) {
  Size sz = child.estimateSize({rect_.width(), rect_.height()});
  const Rect& p = child.floatPos();
  // The child's estimated size wins; otherwise the extent of its pos is used.
  int w = sz.cx ? sz.cx : p.right - p.left;
  int h = sz.cy ? sz.cy : p.bottom - p.top;
  w = clampExtent(w);
  h = clampExtent(h);
  unsigned a = child.floatAlign();
  int x = rect_.left + p.left;
  // With right alignment, p.left is the gap from the right edge. For a container spanning 0–200,
  // with p.left 10 and w 50, x is 140.
  if (a & kAlignRight) x = rect_.right - p.left - w;
  else if (a & kAlignHCentre) x = rect_.left + (rect_.width() - w) / 2 + p.left;
  int y = rect_.top + p.top;
  if (a & kAlignBottom) y = rect_.bottom - p.top - h;
  else if (a & kAlignVCentre) y = rect_.top + (rect_.height() - h) / 2 + p.top;
  child.setPos({x, y, x + w, y + h});
}

void Container::placeInCell(Control& child, const Rect& cell) {
  Rect area = cell.deflate(child.padding());
  Size sz = child.estimateSize({area.width(), area.height()});
  int w = sz.cx ? sz.cx : area.width();
  int h = sz.cy ? sz.cy : area.height();
  int x = area.left;
  // When both bits are set, centring wins over right alignment. For an area width of 100 and w 40,
  // x moves 30 in.
  if (childAlign_ & kAlignHCentre) x += (area.width() - w) / 2;
  else if (childAlign_ & kAlignRight) x = area.right - w;
  int y = area.top;
  if (childVAlign_ & kAlignVCentre) y += (area.height() - h) / 2;
  else if (childVAlign_ & kAlignBottom) y = area.bottom - h;
  child.setPos({x, y, x + w, y + h});
}

void Container::setPos(const Rect& r) {
  Control::setPos(r);
  for (auto& item : items_) {
    // Hidden children keep their old position until they are shown and laid out again.
    if (!item->isVisible()) continue;
    if (item->isFloat()) placeFloat(*item);
    else placeInCell(*item, innerRect());
  }
}

void Container::moveBy(int dx, int dy) {
  Control::moveBy(dx, dy);
  // Children move by the same offset, and each one invalidates its own new rectangle.
  for (auto& item : items_) item->moveBy(dx, dy);
}

void Container::paint(Canvas& canvas, const Rect& dirty) {
  if (rect_.intersect(dirty).empty()) return;
  Control::paint(canvas, dirty);
  if (!noClip()) canvas.pushClip(rect_);
  // The non-floating pass runs first so that floating children appear above them.
  for (auto& item : items_)
    if (item->isVisible() && !item->isFloat()) item->paint(canvas, dirty);
  for (auto& item : items_)
    if (item->isVisible() && item->isFloat()) item->paint(canvas, dirty);
  if (!noClip()) canvas.popClip();
}

}  // namespace ui
