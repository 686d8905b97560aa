/*
 * Keeps a flag under a mutex, with a condition variable. set raises the flag and wakes one waiter,
 * and each successful wait lowers it again, so several signals given while nobody waits merge into
 * one.
 */
#include "CAutoResetEvent.h"

void CAutoResetEvent::set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    signaled_ = true;
  }
  cv_.notify_one();
}

void CAutoResetEvent::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [this] { return signaled_; });
  signaled_ = false;
}

bool CAutoResetEvent::waitFor(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!cv_.wait_for(lock, timeout, [this] { return signaled_; })) return false;
  signaled_ = false;
  return true;
}
