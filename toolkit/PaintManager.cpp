/*
 * Holds one window's tree and routes input, timers and notifications to it. updateLayout runs
 * before painting, hit-testing and focus moves, so positions are current. hot_, pushed_ and focus_
 * point into the tree without owning it; controlGone and the destructor clear them. Timers are
 * keyed by control and id. Calls made off the UI thread are posted back to it and guarded by the
 * alive_ flag.
 */
#include "toolkit/PaintManager.h"

#include <algorithm>
#include <vector>

#include "toolkit/Combo.h"
#include "toolkit/Container.h"
#include "toolkit/Edit.h"
#include "toolkit/Option.h"
#include "toolkit/Toolkit.h"

namespace ui {

namespace {

// Walks the whole tree and includes the selected option itself; selectInGroup skips it.
void collectGroup(Control* c, const std::string& group, std::vector<Option*>& out) {
  if (!c) return;
  if (auto* o = static_cast<Option*>(c->getInterface("Option")); o && o->group() == group)
    out.push_back(o);
  if (auto* box = static_cast<Container*>(c->getInterface("Container")))
    for (int i = 0; i < box->count(); ++i) collectGroup(box->itemAt(i), group, out);
}

// Controls that the keyboard can reach, in layout order.
void collectFocusable(Control* c, std::vector<Control*>& out) {
  // A hidden or disabled control cuts off its whole subtree.
  if (!c || !c->isVisible() || !c->isEnabled()) return;
  // Buttons, combos and edits are leaves for focus: their children are not searched.
  if (c->getInterface("Button") || c->getInterface("Combo") || c->getInterface("Edit")) {
    out.push_back(c);
    return;
  }
  if (auto* box = static_cast<Container*>(c->getInterface("Container")))
    for (int i = 0; i < box->count(); ++i) collectFocusable(box->itemAt(i), out);
}

}  // namespace

PaintManager::PaintManager() : fonts_(&Toolkit::sharedFonts()) {}

// alive_ is cleared so queued cross-thread tasks do nothing. tearingDown_ refuses new timers and
// notifications while the root is destroyed.
PaintManager::~PaintManager() {
  *alive_ = false;
  tearingDown_ = true;
  // Every host timer is stopped before the tree goes, so no callback reaches a freed control or
  // manager.
  for (auto& [key, id] : timers_)
    if (Toolkit::hasHost()) Toolkit::host().stopTimer(id);
  timers_.clear();
  hot_ = pushed_ = focus_ = nullptr;
  root_.reset();
}

const FontTable& PaintManager::emptyFonts() {
  // A single empty table, created on first use.
  static FontTable empty;
  return empty;
}

void PaintManager::setRoot(std::unique_ptr<Control> root) {
  root_ = std::move(root);
  // The root is attached with no parent, and a layout pass is requested.
  if (root_) root_->setManager(this, nullptr);
  needUpdate_ = true;
}

Control* PaintManager::findControl(std::string_view name) const {
  // An empty name never matches.
  return root_ && !name.empty() ? root_->findByName(name) : nullptr;
}

const std::string* PaintManager::defaultAttributes(std::string_view tag) const {
  // The window's own defaults win over the shared ones for the same tag.
  if (auto it = defaults_.find(std::string(tag)); it != defaults_.end()) return &it->second;
  auto& shared = Toolkit::sharedDefaults();
  if (auto it = shared.find(std::string(tag)); it != shared.end()) return &it->second;
  return nullptr;
}

TextMetrics& PaintManager::metrics() { return Toolkit::host().metrics(); }

std::shared_ptr<Image> PaintManager::image(std::string_view path, std::optional<Color> mask) {
  // Without a host, no image is loaded.
  if (!Toolkit::hasHost()) return nullptr;
  return Toolkit::resources().image(Toolkit::host(), path, mask);
}

void PaintManager::setClientSize(Size size) {
  // An unchanged size does not trigger a layout pass.
  if (size == client_) return;
  client_ = size;
  needUpdate_ = true;
}

void PaintManager::updateLayout() {
  if (!needUpdate_ || !root_) return;
  // Cleared before positioning, so a needUpdate() raised during setPos can be seen below.
  needUpdate_ = false;
  root_->setPos({0, 0, client_.cx, client_.cy});
  // Painting positions may have asked for another pass (automatic sizes); one more settles it.
  if (needUpdate_) {
    needUpdate_ = false;
    root_->setPos({0, 0, client_.cx, client_.cy});
  }
  // Anything raised during the second pass is dropped, so layout never loops.
  needUpdate_ = false;
  if (native_) native_->invalidate({0, 0, client_.cx, client_.cy});
}

void PaintManager::invalidate(const Rect& r) {
  if (Toolkit::hasHost() && !Toolkit::host().isUiThread()) {
    std::weak_ptr<bool> alive = alive_;
    // Only the rectangle and a weak reference are captured. The posted task redoes the call on the
    // UI thread if the manager still exists.
    Toolkit::host().postTask([this, alive, r] {
      if (auto a = alive.lock(); a && *a) invalidate(r);
    });
    return;
  }
  if (native_) native_->invalidate(r);
}

void PaintManager::paint(Canvas& canvas) {
  updateLayout();
  if (root_ && root_->isVisible()) root_->paint(canvas, {0, 0, client_.cx, client_.cy});
}

bool PaintManager::setTimer(Control* control, int id, int elapseMs) {
  // Refused without a host, during teardown, or off the UI thread.
  if (!control || !Toolkit::hasHost() || tearingDown_ || !Toolkit::host().isUiThread()) return false;
  // Restarting a timer with the same key replaces the running one instead of adding a second.
  killTimer(control, id);
  TimerKey key{control, id};
  // The interval is at least 1 ms, so 0 or a negative value gives 1.
  timers_[key] = Toolkit::host().startTimer(std::max(1, elapseMs), [this, key] {
    // A callback that fires after its timer was killed finds no entry and does nothing.
    if (!timers_.count(key)) return;
    Event e;
    e.type = Event::Type::Timer;
    e.timerId = key.id;
    key.control->onEvent(e);
  });
  return true;
}

void PaintManager::killTimer(Control* control, int id) {
  if (Toolkit::hasHost() && !Toolkit::host().isUiThread()) {
    // Only the pointer's value is compared there: the control may be gone by then.
    std::weak_ptr<bool> alive = alive_;
    Toolkit::host().postTask([this, alive, control, id] {
      if (auto a = alive.lock(); a && *a) killTimer(control, id);
    });
    return;
  }
  auto it = timers_.find({control, id});
  if (it == timers_.end()) return;
  if (Toolkit::hasHost()) Toolkit::host().stopTimer(it->second);
  timers_.erase(it);
}

bool PaintManager::hasTimer(const Control* control, int id) const {
  return timers_.count({const_cast<Control*>(control), id}) > 0;
}

void PaintManager::killTimers(Control* control) {
  // erase returns the next iterator, so removing entries does not break the loop.
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->first.control == control) {
      if (Toolkit::hasHost()) Toolkit::host().stopTimer(it->second);
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

void PaintManager::controlGone(Control* control) {
  // Called before the control is freed, so no timer, hover, press or focus still points at it.
  killTimers(control);
  if (hot_ == control) hot_ = nullptr;
  if (pushed_ == control) pushed_ = nullptr;
  if (focus_ == control) focus_ = nullptr;
}

void PaintManager::sendNotify(Control* sender, std::string_view type, std::uintptr_t wParam,
                              std::intptr_t lParam) {
  // With no notifier, or during teardown, notifications are dropped.
  if (!notifier_ || tearingDown_) return;
  NotifyMsg msg{std::string(type), sender, wParam, lParam};
  notifier_(msg);
}

void PaintManager::selectInGroup(Option* selected, bool notify) {
  std::vector<Option*> members;
  collectGroup(root_.get(), selected->group(), members);
  // Each member that is cleared may send its own "selectchanged" when notify is set.
  for (Option* o : members)
    if (o != selected && o->isSelected()) o->selected(false, notify);
}

void PaintManager::setHot(Control* c, Point p) {
  // The old hot control gets MouseLeave before the new one gets MouseEnter. MouseMove goes to the
  // hot control on every call.
  if (c != hot_) {
    if (hot_) hot_->onEvent({Event::Type::MouseLeave, p});
    hot_ = c;
    if (hot_) hot_->onEvent({Event::Type::MouseEnter, p});
  }
  if (hot_) hot_->onEvent({Event::Type::MouseMove, p});
}

void PaintManager::mouseMove(Point p) {
  updateLayout();
  Control* c = root_ ? root_->findAt(p) : nullptr;
  // A disabled control under the cursor counts as no control.
  if (c && !c->isEnabled()) c = nullptr;
  setHot(c, p);
}

void PaintManager::mouseLeave() { setHot(nullptr, {}); }

bool PaintManager::mouseWheel(Point p, int delta) {
  updateLayout();
  // The wheel goes to the control under the cursor first, then to each parent in turn until one
  // takes it.
  for (Control* c = root_ ? root_->findAt(p) : nullptr; c; c = c->parent())
    if (c->isEnabled() && c->wheel(delta)) return true;
  return false;
}

void PaintManager::setFocus(Control* c, Point p) {
  // Refocusing the same control sends no events.
  if (focus_ == c) return;
  if (focus_) focus_->onEvent({Event::Type::KillFocus, p});
  focus_ = c;
  if (focus_) focus_->onEvent({Event::Type::SetFocus, p});
}

void PaintManager::mouseDown(Point p) {
  mouseMove(p);
  // The press goes to whatever is hot after this move, and that control also takes the focus.
  pushed_ = hot_;
  if (!pushed_) return;
  setFocus(pushed_, p);
  pushed_->onEvent({Event::Type::ButtonDown, p});
}

bool PaintManager::focusNext(bool backward) {
  updateLayout();
  std::vector<Control*> order;
  collectFocusable(root_.get(), order);
  if (order.empty()) return false;
  auto it = std::find(order.begin(), order.end(), focus_);
  int n = static_cast<int>(order.size());
  // With no focused entry, the starting index makes the step land at the right place. Forward
  // starts at -1 and lands on 0. Backward starts at 0 and lands on the last entry.
  int at = it == order.end() ? (backward ? 0 : -1) : static_cast<int>(it - order.begin());
  // The index wraps both ways. With n = 3, going forward from 2 gives 0, and going back from 0
  // gives (-1 % 3 + 3) % 3 = 2.
  at = ((backward ? at - 1 : at + 1) % n + n) % n;
  setFocus(order[at], order[at]->pos().centre());
  return true;
}

bool PaintManager::activateFocused() {
  // Hidden or disabled controls are not activated.
  if (!focus_ || !focus_->isVisibleInTree() || !focus_->isEnabled()) return false;
  return focus_->activate();
}

void PaintManager::mouseUp(Point p) {
  Control* pressed = pushed_;
  // Cleared before any event, so a re-entrant press starts clean.
  pushed_ = nullptr;
  if (!pressed) return;
  pressed->onEvent({Event::Type::ButtonUp, p});
  // Activation may destroy the control (a page rebuilt); nothing touches it afterwards.
  if (pressed->pos().contains(p) && pressed->isEnabled()) pressed->activate();
}

bool PaintManager::click(Control* control) {
  // A hidden or disabled control is refused before any layout pass.
  if (!control || !control->isVisibleInTree() || !control->isEnabled()) return false;
  updateLayout();
  Point p = control->pos().centre();
  Control* hit = root_ ? root_->findAt(p) : nullptr;
  // A control covered by another at its centre cannot be clicked this way.
  if (hit != control) return false;
  mouseDown(p);
  mouseUp(p);
  return true;
}

void PaintManager::openDropDown(Combo* combo) {
  if (native_ && combo) native_->openDropDown(*combo);
}

void PaintManager::openEditor(Edit* edit) {
  if (native_ && edit) native_->openEditor(*edit);
}

}  // namespace ui
