#pragma once
// What a backend (win32 or headless) gives the portable toolkit: native windows, timers, the
// message queue and loops, image decoding and text metrics.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/Canvas.h"
#include "toolkit/Geometry.h"
#include "toolkit/Image.h"

namespace ui {

class Combo;
class Edit;
class WindowBase;

struct WindowStyle {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
};

class NativeWindow {
public:
  virtual ~NativeWindow() = default;
  virtual void* handle() const = 0;
  virtual Rect bounds() const = 0;  // screen coordinates
  virtual void setBounds(const Rect& r) = 0;
  virtual void show(bool show, bool activate) = 0;
  virtual bool isShown() const = 0;
  virtual void centre() = 0;
  virtual void minimize() = 0;
  virtual void enable(bool enable) = 0;
  virtual bool isEnabled() const = 0;
  virtual void setIcon(int resourceId) = 0;
  virtual void invalidate(const Rect& r) = 0;
  // Thread-safe: may be called from any thread while the window exists.
  virtual bool post(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) = 0;
  virtual void destroy() = 0;
  virtual void openDropDown(Combo& combo) = 0;
  virtual void openEditor(Edit& edit) = 0;
  // The layout is loaded: the window may now follow its Window attributes (transparency,
  // shadow).
  virtual void layoutLoaded() {}
};

class Host {
public:
  using TimerId = std::uint64_t;
  virtual ~Host() = default;

  virtual std::unique_ptr<NativeWindow> createWindow(WindowBase& window, NativeWindow* owner,
                                                     const std::string& className,
                                                     const std::string& title, WindowStyle style,
                                                     const Rect& bounds) = 0;
  // nullptr when the bytes are no picture this backend reads.
  virtual std::shared_ptr<Image> decodeImage(const std::string& bytes, std::optional<Color> mask) = 0;
  virtual TextMetrics& metrics() = 0;

  // Calls fire every periodMs on the UI thread until stopped. UI thread only: other threads go
  // through WindowBase::SetTimer / KillTimer, which hand the request over.
  virtual TimerId startTimer(int periodMs, std::function<void()> fire) = 0;
  virtual void stopTimer(TimerId id) = 0;

  // The thread that created the host and runs its loops; only it touches windows and controls.
  virtual bool isUiThread() const = 0;
  // Any thread: runs the task on the UI thread at its next loop turn, in posting order with the
  // posted messages. False when the host no longer takes tasks; a task that never runs is
  // destroyed without being called.
  virtual bool postTask(std::function<void()> task) = 0;
  // Any thread: runs the call on the UI thread and waits until it has returned (directly when
  // already on it). False when it could not run. The UI thread must not be waiting for the
  // caller meanwhile.
  bool callOnUiThread(const std::function<void()>& call);

  // Runs until quitMessageLoop; returns its code.
  virtual int runMessageLoop() = 0;
  virtual void quitMessageLoop(int code) = 0;
  // Runs until `done` answers true, dispatching everything meanwhile. False when the loop
  // cannot go on (headless: nothing left that could ever make `done` true).
  virtual bool runUntil(const std::function<bool()>& done) = 0;
  // Nobody sits in front of a backend without a display: whenever its loop has had nothing to
  // do (no message, no timer) for `quiet`, it closes the window in front (the newest one), as a
  // person walking away would. Backends with a display ignore it.
  virtual void closeWhenUnattended(std::chrono::milliseconds quiet) { (void)quiet; }
  // A closed window's native part. The backend frees it once none of its own code can still be
  // running (a window may close itself from inside one of its message handlers).
  virtual void retire(std::unique_ptr<NativeWindow> native) { native.reset(); }
};

}  // namespace ui
