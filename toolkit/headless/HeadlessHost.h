#pragma once
// The toolkit without a display. Windows are records, timers run on a clock, posted messages
// wait in a queue. With a manual clock (tests) time moves only when a test advances it or when
// a loop has nothing else to do and jumps to the next timer; with the real clock the loops sleep
// until the next timer or message.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "toolkit/Host.h"
#include "toolkit/headless/FixedTextMetrics.h"

namespace ui {

class HeadlessWindow;

class HeadlessHost : public Host {
public:
  enum class Clock { Manual, Real };
  explicit HeadlessHost(Clock clock = Clock::Manual) : clock_(clock) {}

  std::unique_ptr<NativeWindow> createWindow(WindowBase& window, NativeWindow* owner,
                                             const std::string& className, const std::string& title,
                                             WindowStyle style, const Rect& bounds) override;
  std::shared_ptr<Image> decodeImage(const std::string& bytes, std::optional<Color> mask) override;
  TextMetrics& metrics() override { return metrics_; }
  TimerId startTimer(int periodMs, std::function<void()> fire) override;
  void stopTimer(TimerId id) override;
  int runMessageLoop() override;
  void quitMessageLoop(int code) override;
  bool runUntil(const std::function<bool()>& done) override;
  bool isUiThread() const override { return std::this_thread::get_id() == uiThread_; }
  bool postTask(std::function<void()> task) override;
  void closeWhenUnattended(std::chrono::milliseconds quiet) override { unattendedQuiet_ = quiet; }

  // Milliseconds on this host's clock.
  std::int64_t now() const;
  // Moves the manual clock on, firing every timer that falls due in order and handling the
  // messages they post.
  void advance(std::int64_t ms);
  // Handles every posted message; returns how many.
  int pump();
  // Called by the loops when no message is waiting; returns true when it did something (for
  // example clicked a button of a modal box). Lets a test act inside a modal loop.
  void setIdleHandler(std::function<bool()> idle) { idle_ = std::move(idle); }
  // How long a loop with no timer waits for another thread to post before giving up.
  void setIdleLimit(std::chrono::milliseconds limit) { idleLimit_ = limit; }
  bool timerRunning(TimerId id) const { return timers_.count(id) > 0; }
  std::size_t timerCount() const { return timers_.size(); }

  // Used by HeadlessWindow.
  int registerWindow(WindowBase* window);
  void unregisterWindow(int id);
  bool post(int windowId, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);
  WindowBase* windowById(int id) const;

private:
  struct Timer {
    int period;
    std::int64_t due;
    std::function<void()> fire;
  };
  struct Posted {
    int window;
    unsigned msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::function<void()> task;  // set instead of a message
  };
  bool pumpOne();
  bool fireNextTimer();
  bool waitForPost(std::chrono::steady_clock::time_point until);

  Clock clock_;
  std::thread::id uiThread_ = std::this_thread::get_id();
  FixedTextMetrics metrics_;
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;
  std::int64_t manualNow_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  mutable std::mutex lock_;
  std::condition_variable posted_;
  std::deque<Posted> queue_;
  std::map<int, WindowBase*> windows_;
  int nextWindow_ = 1;
  bool quit_ = false;
  int quitCode_ = 0;
  std::function<bool()> idle_;
  std::chrono::milliseconds idleLimit_{30000};
  std::chrono::milliseconds unattendedQuiet_{0};  // 0: a person is there (tests)
};

}  // namespace ui
