#pragma once
// The toolkit on Windows: real windows, GDI+ painting, timers and tasks of other threads through
// a hidden message window of the UI thread, and the message loop.
#include <windows.h>
#include "toolkit/win32/GdiplusHeaders.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "toolkit/Host.h"
#include "toolkit/win32/FontCache.h"
#include "toolkit/win32/UniscribeMetrics.h"

namespace ui {

class Win32Host : public Host {
public:
  explicit Win32Host(HINSTANCE instance);
  ~Win32Host() override;

  std::unique_ptr<NativeWindow> createWindow(WindowBase& window, NativeWindow* owner,
                                             const std::string& className, const std::string& title,
                                             WindowStyle style, const Rect& bounds) override;
  std::shared_ptr<Image> decodeImage(const std::string& bytes, std::optional<Color> mask) override;
  TextMetrics& metrics() override { return *metrics_; }
  TimerId startTimer(int periodMs, std::function<void()> fire) override;
  void stopTimer(TimerId id) override;
  int runMessageLoop() override;
  void quitMessageLoop(int code) override;
  bool runUntil(const std::function<bool()>& done) override;
  void retire(std::unique_ptr<NativeWindow> native) override;
  bool isUiThread() const override { return GetCurrentThreadId() == uiThread_; }
  bool postTask(std::function<void()> task) override;

  HINSTANCE instance() const { return instance_; }
  FontCache& fonts() { return *fonts_; }

private:
  static LRESULT CALLBACK dispatcherProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void fireTimer(UINT_PTR id);
  void runOneTask();
  void dispatchOne(MSG& msg);

  HINSTANCE instance_;
  ULONG_PTR gdiplusToken_ = 0;
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<UniscribeMetrics> metrics_;
  DWORD uiThread_ = GetCurrentThreadId();
  // Message-only window of the UI thread: its timers fire in every loop of that thread, and
  // other threads wake it for their tasks.
  HWND dispatcher_ = nullptr;
  std::map<UINT_PTR, std::function<void()>> timers_;
  UINT_PTR nextTimer_ = 1;
  std::mutex taskLock_;
  std::deque<std::function<void()>> tasks_;
  bool acceptingTasks_ = true;
  std::vector<std::unique_ptr<NativeWindow>> retired_;
};

}  // namespace ui
