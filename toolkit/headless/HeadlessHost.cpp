/*
 * Implements the host without a display: windows are registered under increasing ids, posted
 * messages and tasks wait in one queue guarded by lock_, and timers carry due times on either a
 * manual or a steady clock. Loops take queued items first, then the idle handler, then the
 * earliest timer, and only then wait for another thread to post.
 */
#include "toolkit/headless/HeadlessHost.h"

#include <algorithm>

#include "toolkit/Messages.h"
#include "toolkit/WindowBase.h"
#include "toolkit/headless/HeadlessImage.h"
#include "toolkit/headless/HeadlessWindow.h"

namespace ui {

std::unique_ptr<NativeWindow> HeadlessHost::createWindow(WindowBase& window, NativeWindow* owner,
                                                         const std::string& className,
                                                         const std::string& title,
                                                         WindowStyle style, const Rect& bounds) {
  return std::make_unique<HeadlessWindow>(*this, window, owner, className, title, style, bounds);
}

std::shared_ptr<Image> HeadlessHost::decodeImage(const std::string& bytes, std::optional<Color>) {
  // The mask colour is ignored; the image only carries the size found in the bytes.
  return HeadlessImage::fromBytes(bytes);
}

std::int64_t HeadlessHost::now() const {
  if (clock_ == Clock::Manual) return manualNow_;
  // Real clock: milliseconds since the host was built.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

Host::TimerId HeadlessHost::startTimer(int periodMs, std::function<void()> fire) {
  TimerId id = nextTimer_++;
  // First due one period from now; periods under 1 ms are raised to 1. Ids start at 1 and are
  // never reused.
  timers_[id] = Timer{std::max(1, periodMs), now() + std::max(1, periodMs), std::move(fire)};
  return id;
}

void HeadlessHost::stopTimer(TimerId id) { timers_.erase(id); }

int HeadlessHost::registerWindow(WindowBase* window) {
  std::lock_guard guard(lock_);
  int id = nextWindow_++;
  windows_[id] = window;
  return id;
}

void HeadlessHost::unregisterWindow(int id) {
  std::lock_guard guard(lock_);
  windows_.erase(id);
}

WindowBase* HeadlessHost::windowById(int id) const {
  std::lock_guard guard(lock_);
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second;
}

bool HeadlessHost::post(int windowId, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  {
    std::lock_guard guard(lock_);
    // False for an id that is not registered, so a window that has gone takes no more messages.
    if (!windows_.count(windowId)) return false;
    queue_.push_back({windowId, msg, wParam, lParam, {}});
  }
  // Waiters are woken after the lock is released.
  posted_.notify_all();
  return true;
}

bool HeadlessHost::postTask(std::function<void()> task) {
  {
    std::lock_guard guard(lock_);
    // Window id 0 and a set task mark a task rather than a message.
    queue_.push_back({0, 0, 0, 0, std::move(task)});
  }
  posted_.notify_all();
  return true;
}

bool HeadlessHost::pumpOne() {
  Posted p;
  {
    std::lock_guard guard(lock_);
    if (queue_.empty()) return false;
    p = std::move(queue_.front());
    queue_.pop_front();
  }
  // The item is run outside the lock, so handlers and tasks may post again without blocking.
  if (p.task) {
    p.task();
    return true;
  }
  // A message for a window that is gone by now is dropped, like the system does.
  if (WindowBase* w = windowById(p.window)) w->dispatch(p.msg, p.wParam, p.lParam);
  return true;
}

int HeadlessHost::pump() {
  int n = 0;
  while (pumpOne()) ++n;
  return n;
}

// Fires the timer that is due first. The manual clock jumps to it; the real clock waits for it
// unless a message arrives first.
bool HeadlessHost::fireNextTimer() {
  if (timers_.empty()) return false;
  auto next = std::min_element(timers_.begin(), timers_.end(),
                               [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
  TimerId id = next->first;
  std::int64_t due = next->second.due;
  if (clock_ == Clock::Manual) {
    manualNow_ = std::max(manualNow_, due);
  } else if (due > now()) {
    auto until = start_ + std::chrono::milliseconds(due);
    std::unique_lock guard(lock_);
    posted_.wait_until(guard, until, [this] { return !queue_.empty(); });
    // A message that arrived first counts as progress; the timer stays due and is fired on a later
    // call.
    if (!queue_.empty()) return true;
  }
  auto it = timers_.find(id);
  if (it == timers_.end()) return true;
  // The next due time is set before firing, so a callback that restarts its own timer replaces
  // this one.
  it->second.due = now() + it->second.period;
  auto fire = it->second.fire;  // the callback may stop or restart its own timer
  fire();
  return true;
}

void HeadlessHost::advance(std::int64_t ms) {
  // For example, a 30 ms timer due at 30 and advance(100): it fires at 30, 60 and 90, then the
  // clock stops at 100.
  std::int64_t target = manualNow_ + ms;
  pump();
  for (;;) {
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
    if (next == timers_.end() || next->second.due > target) break;
    manualNow_ = next->second.due;
    next->second.due = manualNow_ + next->second.period;
    auto fire = next->second.fire;
    fire();
    pump();
  }
  manualNow_ = target;
  pump();
}

bool HeadlessHost::waitForPost(std::chrono::steady_clock::time_point until) {
  std::unique_lock guard(lock_);
  return posted_.wait_until(guard, until, [this] { return !queue_.empty(); });
}

bool HeadlessHost::runUntil(const std::function<bool()>& done) {
  while (!done()) {
    if (pumpOne()) continue;
    // An idle handler that did nothing still ends the loop when done has become true.
    if (idle_ && (idle_() || done())) continue;
    if (fireNextTimer()) continue;
    // Nothing here can move any more; only another thread's message can. A test's manual
    // clock gives up after the idle limit instead of hanging.
    if (clock_ == Clock::Real) {
      std::unique_lock guard(lock_);
      const bool quiet = unattendedQuiet_.count() > 0 &&
                         !posted_.wait_for(guard, unattendedQuiet_, [this] { return !queue_.empty(); });
      if (quiet && !windows_.empty()) {
        // After the quiet period with no post, the window with the highest id, the most recently
        // registered, is asked to close.
        queue_.push_back({windows_.rbegin()->first, kMsgClose, 0, 0, {}});
        continue;
      }
      posted_.wait(guard, [this] { return !queue_.empty(); });
    } else if (!waitForPost(std::chrono::steady_clock::now() + idleLimit_)) {
      // The manual clock gives up when nothing is posted within the idle limit.
      return false;
    }
  }
  return true;
}

int HeadlessHost::runMessageLoop() {
  quit_ = false;
  bool ok = runUntil([this] { return quit_; });
  // -1 when the loop gave up instead of being quit.
  return ok ? quitCode_ : -1;
}

void HeadlessHost::quitMessageLoop(int code) {
  quit_ = true;
  quitCode_ = code;
}

}  // namespace ui
