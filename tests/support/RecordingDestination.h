/*
 * Records every GA4 hit and funnel report it is sent, in arrival order, and returns the same fixed
 * result for both kinds, while identity setup returns its own result and counts its calls.
 */
#pragma once
// An event-log destination that keeps what it is given and answers with a chosen result.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "src/IUserLogDestination.h"

class RecordingDestination : public IUserLogDestination {
public:
  explicit RecordingDestination(int result = 0, int identityResult = 0)
      : result_(result), identityResult_(identityResult) {}

  int InitIdentity() override {
    ++identityCalls;
    return identityResult_;
  }
  int SendGA4Hit(const std::string& fragment) override {
    // The sender thread appends while a test reads, so both vectors share one mutex; the identity
    // counter is atomic instead.
    std::lock_guard lock(mutex_);
    ga4_.push_back(fragment);
    return result_;
  }
  int SoftDataReport(const std::string& json) override {
    std::lock_guard lock(mutex_);
    funnel_.push_back(json);
    return result_;
  }

  // Returns a copy so the caller can iterate without holding the lock.
  std::vector<std::string> ga4() const {
    std::lock_guard lock(mutex_);
    return ga4_;
  }
  std::vector<std::string> funnel() const {
    std::lock_guard lock(mutex_);
    return funnel_;
  }
  std::atomic<int> identityCalls{0};

private:
  const int result_;
  const int identityResult_;
  mutable std::mutex mutex_;
  std::vector<std::string> ga4_;
  std::vector<std::string> funnel_;
};
