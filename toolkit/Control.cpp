/*
 * Control is the base of every control. It parses string attributes into fields and holds the
 * control's rectangle, its hot, pushed and focused flags, and links to its paint manager and
 * parent. Changes that only affect appearance call invalidate, which asks the manager to repaint
 * the rectangle. Changes that affect size or visibility call needUpdate, which asks for a new
 * layout. paint runs fixed hooks in order, inside a clip of the rectangle, and subclasses override
 * those hooks. Without a manager, invalidation, timers and image drawing do nothing.
 */
#include "toolkit/Control.h"

#include "toolkit/AttributeParser.h"
#include "toolkit/Container.h"
#include "toolkit/PaintManager.h"

namespace ui {

Control::~Control() {
  // The manager is told when a control it knows is destroyed.
  if (manager_) manager_->controlGone(this);
}

void* Control::getInterface(std::string_view name) {
  return name == "Control" ? this : nullptr;
}

void Control::setAttribute(std::string_view name, std::string_view value) {
  auto num = [&] { return AttributeParser::integer(value); };
  auto flag = [&](bool& field) {
    if (auto b = AttributeParser::boolean(value)) field = *b;
  };
  if (name == "name") name_ = std::string(value);
  else if (name == "text") setText(std::string(value));
  else if (name == "tooltip") tooltip_ = std::string(value);
  else if (name == "userdata") userData_ = std::string(value);
  else if (name == "visible") { if (auto b = AttributeParser::boolean(value)) setVisible(*b); }
  else if (name == "enabled") { if (auto b = AttributeParser::boolean(value)) setEnabled(*b); }
  else if (name == "mouse") flag(mouse_);
  else if (name == "float") flag(float_);
  else if (name == "floatalign") {
    // The tokens are comma-separated and are ORed into a fresh value; unknown tokens, including
    // ones with spaces, are ignored. For example, "right,bottom" gives 1|4 = 5. "center" is
    // horizontal and "vcenter" is vertical.
    floatAlign_ = 0;
    for (std::string_view rest = value; !rest.empty();) {
      auto comma = rest.find(',');
      std::string_view token = rest.substr(0, comma);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      if (token == "right") floatAlign_ |= kAlignRight;
      else if (token == "bottom") floatAlign_ |= kAlignBottom;
      else if (token == "center") floatAlign_ |= kAlignHCentre;
      else if (token == "vcenter") floatAlign_ |= kAlignVCentre;
    }
  } else if (name == "pos") {
    if (auto r = AttributeParser::rect(value)) {
      setFloatPos(*r);
      // pos also supplies a fixed size, but only where none is set yet. A pos with left 10 and
      // right 110 gives width 100. A "width" attribute that comes later overrides it.
      if (!width_) width_ = clampExtent(r->right - r->left);
      if (!height_) height_ = clampExtent(r->bottom - r->top);
    }
  } else if (name == "padding") { if (auto r = AttributeParser::rect(value)) setPadding(*r); }
  else if (name == "width") { if (auto v = num()) setFixedWidth(*v); }
  else if (name == "height") { if (auto v = num()) setFixedHeight(*v); }
  else if (name == "minwidth") { if (auto v = num()) minWidth_ = clampExtent(*v); }
  else if (name == "minheight") { if (auto v = num()) minHeight_ = clampExtent(*v); }
  else if (name == "maxwidth") { if (auto v = num()) maxWidth_ = clampExtent(*v); }
  else if (name == "maxheight") { if (auto v = num()) maxHeight_ = clampExtent(*v); }
  else if (name == "bkcolor") { if (auto c = AttributeParser::color(value)) bkColor_ = *c; }
  else if (name == "bkimage") bkImage_ = std::string(value);
  else if (name == "bordercolor") { if (auto c = AttributeParser::color(value)) borderColor_ = *c; }
  else if (name == "bordersize") { if (auto v = num()) borderSize_ = std::clamp(*v, 0, 100); }
  else if (name == "borderround") { if (auto s = AttributeParser::size(value)) borderRound_ = *s; }
  else if (name == "cursor") cursor_ = std::string(value);
  else if (name == "noclip") { if (auto b = AttributeParser::boolean(value)) noClip_ = *b; }
}

void Control::setText(std::string text) {
  // Setting the same text again does not repaint.
  if (text == text_) return;
  text_ = std::move(text);
  invalidate();
}

bool Control::isVisibleInTree() const {
  // Any hidden ancestor hides the control.
  for (const Control* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void Control::setVisible(bool visible) {
  // Visibility changes the layout, not just the pixels.
  if (visible == visible_) return;
  visible_ = visible;
  needUpdate();
}

void Control::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  invalidate();
}

void Control::setFixedWidth(int w) { width_ = clampExtent(w); needUpdate(); }
void Control::setFixedHeight(int h) { height_ = clampExtent(h); needUpdate(); }
void Control::setPadding(const Rect& p) { padding_ = p; needUpdate(); }
void Control::setFloatPos(const Rect& p) { floatPos_ = p; needUpdate(); }
void Control::setBkImage(std::string image) { bkImage_ = std::move(image); invalidate(); }
void Control::setBkColor(Color c) { bkColor_ = c; invalidate(); }

Size Control::estimateSize(Size) {
  // A fixed size is clamped to the control's min and max, and 0 stays 0, which means stretch. When
  // max is below min, min wins: with min 50, max 30 and width 10, the result is 50.
  return {width_ ? clampWidth(width_) : 0, height_ ? clampHeight(height_) : 0};
}

void Control::setPos(const Rect& r) {
  rect_ = r;
  // An inverted rectangle collapses to zero width or height.
  if (rect_.right < rect_.left) rect_.right = rect_.left;
  if (rect_.bottom < rect_.top) rect_.bottom = rect_.top;
}

void Control::moveBy(int dx, int dy) {
  // No new layout is requested; only the moved rectangle is repainted.
  rect_ = rect_.offset(dx, dy);
  invalidate();
}

void Control::setManager(PaintManager* manager, Container* parent) {
  // Moving to another manager, or to none, tells the old one first.
  if (manager_ && manager_ != manager) manager_->controlGone(this);
  manager_ = manager;
  parent_ = parent;
}

Control* Control::findByName(std::string_view name) {
  // An empty name never matches, so unnamed controls cannot be found with "".
  return !name.empty() && name_ == name ? this : nullptr;
}

Control* Control::findAt(Point p) {
  // A control with mouse set to false is transparent to hits.
  return visible_ && mouse_ && rect_.contains(p) ? this : nullptr;
}

void Control::paint(Canvas& canvas, const Rect& dirty) {
  if (rect_.intersect(dirty).empty()) return;
  // Hooks run from background colour to border, so the border is drawn over everything else.
  if (!noClip_) canvas.pushClip(rect_);
  paintBkColor(canvas);
  paintBkImage(canvas);
  paintStatusImage(canvas);
  paintText(canvas);
  paintBorder(canvas);
  if (!noClip_) canvas.popClip();
}

void Control::paintBkColor(Canvas& canvas) {
  if (alphaOf(bkColor_) == 0) return;
  // A round rectangle is used when either cx or cy is positive.
  if (borderRound_.cx > 0 || borderRound_.cy > 0) canvas.fillRoundRect(rect_, borderRound_, bkColor_);
  else canvas.fillRect(rect_, bkColor_);
}

void Control::paintBkImage(Canvas& canvas) {
  if (!bkImage_.empty()) drawImage(canvas, bkImage_);
}

void Control::paintStatusImage(Canvas&) {}
void Control::paintText(Canvas&) {}

void Control::paintBorder(Canvas& canvas) {
  if (borderSize_ > 0 && alphaOf(borderColor_) != 0)
    canvas.drawBorder(rect_, borderSize_, borderColor_, borderRound_);
}

bool Control::drawImage(Canvas& canvas, std::string_view descriptor) {
  if (!manager_) return false;
  auto d = AttributeParser::image(descriptor);
  // The method fails without a manager, for an unreadable or empty descriptor, or when the picture
  // cannot be loaded.
  if (!d || d->empty()) return false;
  auto image = manager_->image(d->file, d->mask);
  if (!image) return false;
  // A dest is relative to the control's top-left. For a control at (100,50), dest 0,0,16,16
  // becomes 100,50,116,66.
  Rect dest = d->dest ? d->dest->offset(rect_.left, rect_.top) : rect_;
  Rect source = d->source.value_or(Rect{0, 0, image->width(), image->height()});
  // The source is cut to the image bounds, so an area outside the picture ends up empty and
  // nothing is drawn.
  source = source.intersect({0, 0, image->width(), image->height()});
  if (dest.empty() || source.empty()) return false;
  canvas.drawImage(*image, dest, source, d->corner, d->mask, d->fade);
  return true;
}

void Control::onEvent(const Event& e) {
  switch (e.type) {
    case Event::Type::MouseEnter: hot_ = true; invalidate(); break;
    case Event::Type::MouseLeave: hot_ = false; invalidate(); break;
    // The flags change even when the control is disabled; painting decides what that state looks
    // like.
    case Event::Type::ButtonDown: pushed_ = true; invalidate(); break;
    case Event::Type::ButtonUp: pushed_ = false; invalidate(); break;
    case Event::Type::SetFocus: focused_ = true; invalidate(); break;
    case Event::Type::KillFocus: focused_ = false; invalidate(); break;
    default: break;
  }
}

// The base only reports whether a click may act. Subclasses call it first and stop on false.
bool Control::activate() { return enabled_ && visible_; }

bool Control::setTimer(int id, int elapseMs) {
  // Without a manager, no timer is set and the result is false.
  return manager_ && manager_->setTimer(this, id, elapseMs);
}

void Control::killTimer(int id) {
  if (manager_) manager_->killTimer(this, id);
}

void Control::invalidate() {
  if (manager_) manager_->invalidate(rect_);
}

void Control::needUpdate() {
  if (manager_) manager_->needUpdate();
}

}  // namespace ui
