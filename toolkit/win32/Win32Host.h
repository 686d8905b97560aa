#pragma once
// The toolkit on Windows: real windows, GDI+ painting, thread timers and the message loop.
#include <windows.h>
#include "toolkit/win32/GdiplusHeaders.h"

#include <map>
#include <memory>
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

  HINSTANCE instance() const { return instance_; }
  FontCache& fonts() { return *fonts_; }

private:
  static void CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD);
  void dispatchOne(MSG& msg);

  HINSTANCE instance_;
  ULONG_PTR gdiplusToken_ = 0;
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<UniscribeMetrics> metrics_;
  std::map<UINT_PTR, std::function<void()>> timers_;
  std::vector<std::unique_ptr<NativeWindow>> retired_;
  static Win32Host* current_;
};

}  // namespace ui
