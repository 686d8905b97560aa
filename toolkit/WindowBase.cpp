/*
 * Base window that ties a native window from the host to a paint manager. Create builds the native
 * window and loads the layout; every native message then passes through dispatch, which offers it
 * to HandleMessage first and routes close through OnClose to destroyWindow. A shared alive flag,
 * cleared in the destructor, lets posted tasks and timer callbacks skip a window that is gone, and
 * nativeLock_ guards native_ for threads that post or ask isAlive.
 */
#include "toolkit/WindowBase.h"

#include "toolkit/Control.h"
#include "toolkit/LayoutBuilder.h"
#include "toolkit/Toolkit.h"

namespace ui {

WindowBase::WindowBase() : alive_(std::make_shared<bool>(true)) {
  // Click notifications reach the virtual OnClick through the handler table; addHandler may
  // replace this entry.
  handlers_["click"] = [this](NotifyMsg& msg) { OnClick(msg); };
  pm_.setNotifier([this](NotifyMsg& msg) { Notify(msg); });
}

WindowBase::~WindowBase() {
  *alive_ = false;
  for (auto& [id, timer] : timers_)
    if (Toolkit::hasHost()) Toolkit::host().stopTimer(timer);
  // The derived window is gone: whatever the native window still reports while it goes (an open
  // edit box commits its text) must not reach its handlers.
  pm_.setNotifier(nullptr);
  // The paint manager drops the native window before it is destroyed.
  pm_.setNativeWindow(nullptr);
  std::unique_ptr<NativeWindow> native = takeNative();
  if (native) native->destroy();
}

std::unique_ptr<NativeWindow> WindowBase::takeNative() {
  // Taken under the lock so PostMessage and isAlive on other threads see null from then on.
  std::lock_guard guard(nativeLock_);
  return std::move(native_);
}

void WindowBase::Notify(NotifyMsg& msg) {
  if (auto it = handlers_.find(msg.type); it != handlers_.end()) it->second(msg);
}

std::intptr_t WindowBase::OnClose(std::uintptr_t, std::intptr_t, bool& handled) {
  handled = false;
  return 0;
}

std::intptr_t WindowBase::HandleMessage(unsigned, std::uintptr_t, std::intptr_t, bool& handled) {
  handled = false;
  return 0;
}

std::intptr_t WindowBase::HandleCustomMessage(unsigned, std::uintptr_t, std::intptr_t, bool& handled) {
  handled = false;
  return 0;
}

Control* WindowBase::CreateControl(std::string_view) { return nullptr; }

bool WindowBase::Create(WindowBase* owner, const std::string& title, WindowStyle style,
                        const Rect& bounds) {
  // A window is created once; a second call, or one without a host, fails without touching
  // anything.
  if (native_ || !Toolkit::hasHost()) return false;
  owner_ = owner;
  auto native = Toolkit::host().createWindow(*this, owner ? owner->nativeWindow() : nullptr,
                                            GetWindowClassName(), title, style, bounds);
  {
    std::lock_guard guard(nativeLock_);
    // Assigned under the lock because other threads may already be asking isAlive or posting.
    native_ = std::move(native);
  }
  if (!native_) return false;
  pm_.setNativeWindow(native_.get());
  Rect b = native_->bounds();
  pm_.setClientSize({b.width(), b.height()});
  // InitWindow runs even when the layout fails to load.
  loadLayout();
  InitWindow();
  return true;
}

bool WindowBase::loadLayout() {
  // Tags the builder does not know are passed to the virtual CreateControl.
  LayoutBuilder builder(&pm_, [this](std::string_view tag) { return CreateControl(tag); });
  auto root = builder.load(GetSkinFile());
  if (!root) return false;
  pm_.setRoot(std::move(root));
  if (native_) native_->layoutLoaded();
  const Size size = pm_.window().size;
  // A positive size in the layout resizes the window, keeping its top-left corner where it is.
  if (native_ && size.cx > 0 && size.cy > 0) {
    Rect b = native_->bounds();
    setBounds({b.left, b.top, b.left + size.cx, b.top + size.cy});
  }
  return true;
}

void WindowBase::CenterWindow() {
  if (native_) native_->centre();
}

void WindowBase::ShowWindow(bool show, bool activate) {
  if (native_) native_->show(show, activate);
}

bool WindowBase::IsWindowVisible() const { return native_ && native_->isShown(); }

int WindowBase::ShowModal() {
  if (!native_) return -1;
  // Shared with the loop's condition so the result survives the window deleting itself;
  // destroyWindow sets done and value through modal_.
  auto state = std::make_shared<ModalState>();
  modal_ = state;
  NativeWindow* ownerNative = owner_ ? owner_->nativeWindow() : nullptr;
  if (ownerNative) ownerNative->enable(false);
  ShowWindow(true, true);
  bool finished = Toolkit::host().runUntil([state] { return state->done; });
  // The window may have deleted itself when it closed; only locals are read now. The owner
  // outlives the boxes it owns.
  if (ownerNative) ownerNative->enable(true);
  // -1 when the loop gave up before the window closed.
  return finished ? state->value : -1;
}

// Closing is asynchronous: the posted kMsgClose carries the value in wParam and reaches OnClose
// and destroyWindow through dispatch.
void WindowBase::Close(int value) { PostMessage(kMsgClose, static_cast<std::uintptr_t>(value), 0); }

void WindowBase::SetIcon(int resourceId) {
  if (native_) native_->setIcon(resourceId);
}

void WindowBase::Minimize() {
  if (native_) native_->minimize();
}

bool WindowBase::PostMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  std::lock_guard guard(nativeLock_);
  return native_ && native_->post(msg, wParam, lParam);
}

std::intptr_t WindowBase::SendMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  // Runs dispatch directly on the calling thread, with no lock and no queue.
  return dispatch(msg, wParam, lParam);
}

void* WindowBase::GetHWND() const { return native_ ? native_->handle() : nullptr; }

Rect WindowBase::bounds() const { return native_ ? native_->bounds() : Rect{}; }

void WindowBase::setBounds(const Rect& r) {
  if (!native_) return;
  native_->setBounds(r);
  pm_.setClientSize({r.width(), r.height()});
}

bool WindowBase::runOnUiThread(std::function<void()> task) {
  std::weak_ptr<bool> alive = alive_;
  // Under the lock the window cannot close, and the toolkit outlives its windows.
  std::lock_guard guard(nativeLock_);
  // Posting while holding the lock keeps the window from being taken down between the check of
  // native_ and the post.
  return native_ && Toolkit::host().postTask([alive, task = std::move(task)] {
    // Runs on the UI thread, which is also the thread that clears the flag.
    if (auto a = alive.lock(); a && *a) task();
  });
}

bool WindowBase::SetTimer(int id, int elapseMs) {
  if (!Toolkit::hasHost()) return false;
  if (Toolkit::host().isUiThread()) return startTimer(id, elapseMs);
  // From another thread the answer is whether the task was posted, not whether the timer started.
  return runOnUiThread([this, id, elapseMs] { startTimer(id, elapseMs); });
}

void WindowBase::KillTimer(int id) {
  if (!Toolkit::hasHost()) return;
  if (Toolkit::host().isUiThread()) stopTimer(id);
  else runOnUiThread([this, id] { stopTimer(id); });
}

void WindowBase::Invalidate() {
  if (!Toolkit::hasHost()) return;
  if (Toolkit::host().isUiThread()) pm_.invalidate({0, 0, pm_.clientSize().cx, pm_.clientSize().cy});
  else runOnUiThread([this] { pm_.invalidate({0, 0, pm_.clientSize().cx, pm_.clientSize().cy}); });
}

bool WindowBase::startTimer(int id, int elapseMs) {
  if (!native_) return false;
  // Setting an id that already runs restarts it with the new period.
  stopTimer(id);
  std::weak_ptr<bool> alive = alive_;
  timers_[id] = Toolkit::host().startTimer(std::max(1, elapseMs), [this, id, alive] {
    auto a = alive.lock();
    // A stopped id is absent from timers_, so a callback already under way after KillTimer
    // dispatches nothing.
    if (a && *a && timers_.count(id)) dispatch(kMsgTimer, static_cast<std::uintptr_t>(id), 0);
  });
  return true;
}

void WindowBase::stopTimer(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  Toolkit::host().stopTimer(it->second);
  timers_.erase(it);
}

std::intptr_t WindowBase::dispatch(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  bool handled = false;
  return dispatch(msg, wParam, lParam, handled);
}

std::intptr_t WindowBase::dispatch(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam, bool& handled) {
  handled = false;
  std::intptr_t r = HandleMessage(msg, wParam, lParam, handled);
  if (handled) return r;
  handled = true;
  if (msg == kMsgClose) {
    bool closeHandled = false;
    r = OnClose(wParam, lParam, closeHandled);
    if (!closeHandled) destroyWindow(static_cast<int>(wParam));
    return r;
  }
  // The low four bits of a system command are masked off before comparing.
  if (msg == kMsgSysCommand && (wParam & 0xFFF0) == kScMinimize) Minimize();
  else if (msg == kMsgSysCommand && (wParam & 0xFFF0) == kScRestore) ShowWindow(true, true);
  else if (msg != kMsgTimer && msg != kMsgDestroy) handled = false;
  // Only unhandled messages from kMsgUser to kMsgLastApp reach HandleCustomMessage, which starts
  // with handled false.
  if (handled || msg < kMsgUser || msg > kMsgLastApp) return 0;
  return HandleCustomMessage(msg, wParam, lParam, handled);
}

void WindowBase::destroyWindow(int closeValue) {
  // Returns at once on a window already destroyed, so a second close does nothing.
  if (!native_) return;
  for (auto& [id, timer] : timers_) Toolkit::host().stopTimer(timer);
  timers_.clear();
  // Ends a running ShowModal loop with the close value.
  if (modal_) {
    modal_->done = true;
    modal_->value = closeValue;
    modal_.reset();
    // Before the box goes: a disabled owner cannot take the activation, and the system would
    // hand it to another application's window.
    if (owner_ && owner_->nativeWindow()) owner_->nativeWindow()->enable(true);
  }
  bool handled = false;
  // HandleMessage sees kMsgDestroy while the native window still exists.
  HandleMessage(kMsgDestroy, 0, 0, handled);
  pm_.setNativeWindow(nullptr);
  // Destroyed outside the lock: what the native window reports while it goes (an edit box
  // committing its text) may reach handlers that post.
  std::unique_ptr<NativeWindow> native = takeNative();
  native->destroy();
  // The host takes the destroyed native object rather than it being freed here.
  Toolkit::host().retire(std::move(native));
  // Last step: the window may delete itself here, so no member is touched afterwards.
  OnFinalMessage();
}

}  // namespace ui
