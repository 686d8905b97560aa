#pragma once
// An event that releases one waiter per signal and then resets itself.
#include <chrono>
#include <condition_variable>
#include <mutex>

class CAutoResetEvent {
public:
  void set();
  void wait();
  // False when the time ran out without a signal.
  bool waitFor(std::chrono::milliseconds timeout);

private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool signaled_ = false;
};
