#include "toolkit/win32/Win32Host.h"

#include "toolkit/win32/GdiplusCanvas.h"
#include "toolkit/win32/GdiplusImage.h"
#include "toolkit/win32/Win32Window.h"

namespace ui {

Win32Host* Win32Host::current_ = nullptr;

Win32Host::Win32Host(HINSTANCE instance) : instance_(instance) {
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr);
  fonts_ = std::make_unique<FontCache>();
  metrics_ = std::make_unique<UniscribeMetrics>(*fonts_);
  current_ = this;
}

Win32Host::~Win32Host() {
  for (auto& [id, fire] : timers_) KillTimer(nullptr, id);
  timers_.clear();
  retired_.clear();
  metrics_.reset();
  fonts_.reset();
  if (gdiplusToken_) Gdiplus::GdiplusShutdown(gdiplusToken_);
  if (current_ == this) current_ = nullptr;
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

Host::TimerId Win32Host::startTimer(int periodMs, std::function<void()> fire) {
  UINT_PTR id = SetTimer(nullptr, 0, std::max<UINT>(USER_TIMER_MINIMUM, static_cast<UINT>(periodMs)), &Win32Host::timerProc);
  if (!id) return 0;
  timers_[id] = std::move(fire);
  return id;
}

void Win32Host::stopTimer(TimerId id) {
  if (!id) return;
  KillTimer(nullptr, static_cast<UINT_PTR>(id));
  timers_.erase(static_cast<UINT_PTR>(id));
}

void CALLBACK Win32Host::timerProc(HWND, UINT, UINT_PTR id, DWORD) {
  if (!current_) return;
  auto it = current_->timers_.find(id);
  if (it == current_->timers_.end()) return;
  auto fire = it->second;  // the callback may stop its own timer
  fire();
}

void Win32Host::retire(std::unique_ptr<NativeWindow> native) { retired_.push_back(std::move(native)); }

void Win32Host::dispatchOne(MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int Win32Host::runMessageLoop() {
  MSG msg;
  for (;;) {
    retired_.clear();
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) return static_cast<int>(msg.wParam);
    if (r == -1) return -1;
    dispatchOne(msg);
  }
}

void Win32Host::quitMessageLoop(int code) { PostQuitMessage(code); }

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
