#pragma once
// A lock whose acquisition gives up after a time limit. Built on a plain mutex and a condition
// variable rather than std::timed_mutex: the latter's timed wait goes through a C library call
// that ThreadSanitizer does not follow, and the sanitizer builds must run clean.
#include <chrono>
#include <condition_variable>
#include <mutex>

class CTimedLock {
public:
  bool try_lock_for(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (!released_.wait_for(lock, limit, [this] { return !held_; })) return false;
    held_ = true;
    return true;
  }
  void unlock() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    released_.notify_one();
  }

private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
};
