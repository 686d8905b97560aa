/*
 * Hosts the toolkit on Win32. It starts GDI+, owns the font cache and metrics, and runs timers and
 * posted tasks through a hidden message-only window. That window's procedure finds the host
 * through GWLP_USERDATA, set at WM_NCCREATE. Timers map ids to callbacks. Tasks go into a deque
 * under a lock, one kRunTask message per task, and run on the thread that pumps the dispatcher's
 * messages. Native windows given to retire live until the next turn of a message loop, so a window
 * can be retired while handling one of its own messages. The destructor tears things down in
 * order, ending with GDI+.
 */
#include "toolkit/win32/Win32Host.h"

#include "toolkit/win32/GdiplusCanvas.h"
#include "toolkit/win32/GdiplusImage.h"
#include "toolkit/win32/Win32Window.h"

namespace ui {

namespace {

constexpr UINT kRunTask = WM_APP + 1;
constexpr wchar_t kDispatcherClass[] = L"ToolkitDispatcher";

}  // namespace

Win32Host::Win32Host(HINSTANCE instance) : instance_(instance) {
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr);
  fonts_ = std::make_unique<FontCache>();
  metrics_ = std::make_unique<UniscribeMetrics>(*fonts_);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &Win32Host::dispatcherProc;
  wc.hInstance = instance_;
  wc.lpszClassName = kDispatcherClass;
  RegisterClassExW(&wc);  // fails harmlessly when a second host registers it again
  // Message-only, never shown; `this` reaches WM_NCCREATE as lpCreateParams.
  dispatcher_ = CreateWindowExW(0, kDispatcherClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                instance_, this);
}

Win32Host::~Win32Host() {
  // The tasks are destroyed outside the lock: a destructor that posts again gets false instead of
  // locking the non-recursive mutex twice.
  std::deque<std::function<void()>> unrun;
  {
    std::lock_guard guard(taskLock_);
    acceptingTasks_ = false;
    unrun.swap(tasks_);
  }
  unrun.clear();  // wakes whoever waits for one of them
  // Destroying the window also ends its timers, so no WM_TIMER can arrive once the callbacks are
  // gone.
  if (dispatcher_) DestroyWindow(dispatcher_);
  dispatcher_ = nullptr;
  timers_.clear();
  retired_.clear();
  // The metrics hold a reference to the font cache, so they go first.
  metrics_.reset();
  fonts_.reset();
  // Shut down last, after the GDI+ objects this host owns.
  if (gdiplusToken_) Gdiplus::GdiplusShutdown(gdiplusToken_);
}

std::unique_ptr<NativeWindow> Win32Host::createWindow(WindowBase& window, NativeWindow* owner,
                                                      const std::string& className,
                                                      const std::string& title, WindowStyle style,
                                                      const Rect& bounds) {
  return Win32Window::create(*this, window, owner, className, title, style, bounds);
}

std::shared_ptr<Image> Win32Host::decodeImage(const std::string& bytes, std::optional<Color> mask) {
  return GdiplusImage::decode(bytes, mask);
}

LRESULT CALLBACK Win32Host::dispatcherProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<Win32Host*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // Messages sent before WM_NCCREATE find no host and go to DefWindowProcW.
  auto* self = reinterpret_cast<Win32Host*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && msg == WM_TIMER) {
    self->fireTimer(wParam);
    return 0;
  }
  if (self && msg == kRunTask) {
    self->runOneTask();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

Host::TimerId Win32Host::startTimer(int periodMs, std::function<void()> fire) {
  if (!dispatcher_) return 0;
  UINT_PTR id = nextTimer_++;
  // A period of 0 or less is raised to USER_TIMER_MINIMUM.
  UINT period = std::max<UINT>(USER_TIMER_MINIMUM, static_cast<UINT>(std::max(1, periodMs)));
  if (!SetTimer(dispatcher_, id, period, nullptr)) return 0;
  timers_[id] = std::move(fire);
  return id;
}

void Win32Host::stopTimer(TimerId id) {
  if (!id) return;
  if (dispatcher_) KillTimer(dispatcher_, static_cast<UINT_PTR>(id));
  timers_.erase(static_cast<UINT_PTR>(id));
}

void Win32Host::fireTimer(UINT_PTR id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  auto fire = it->second;  // the callback may stop its own timer
  fire();
}

// One message per task: a task that runs a modal loop lets the tasks after it run inside it.
bool Win32Host::postTask(std::function<void()> task) {
  std::lock_guard guard(taskLock_);
  // Refused once the destructor has begun or when the dispatcher window could not be made.
  if (!acceptingTasks_ || !dispatcher_) return false;
  tasks_.push_back(std::move(task));
  if (PostMessageW(dispatcher_, kRunTask, 0, 0)) return true;
  tasks_.pop_back();  // the queue is full
  return false;
}

void Win32Host::runOneTask() {
  std::function<void()> task;
  {
    std::lock_guard guard(taskLock_);
    if (tasks_.empty()) return;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  // Run outside the lock, so the task may post more tasks.
  task();
}

void Win32Host::retire(std::unique_ptr<NativeWindow> native) { retired_.push_back(std::move(native)); }

void Win32Host::dispatchOne(MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int Win32Host::runMessageLoop() {
  MSG msg;
  for (;;) {
    // Retired windows are freed at the top of each turn, after the message that retired them has
    // been dispatched.
    retired_.clear();
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    // The exit code given to quitMessageLoop arrives as WM_QUIT's wParam.
    if (r == 0) return static_cast<int>(msg.wParam);
    if (r == -1) return -1;
    dispatchOne(msg);
  }
}

void Win32Host::quitMessageLoop(int code) { PostQuitMessage(code); }

// A nested loop that checks done before each wait. It returns true once done holds, and false on
// quit or a GetMessageW error.
bool Win32Host::runUntil(const std::function<bool()>& done) {
  MSG msg;
  while (!done()) {
    retired_.clear();
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) {
      // The application is quitting: hand the quit on to the outer loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (r == -1) return false;
    dispatchOne(msg);
  }
  return true;
}

}  // namespace ui
