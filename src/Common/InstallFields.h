#pragma once
// The main window's fields that one install attempt shares with the UI thread. The UI thread
// copies what the worker needs before it starts the worker (InstallAttempt); the rest is read
// by the window's timers while the worker writes it, so it is atomic or locked.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// Taken on the UI thread when the attempt starts; the worker only reads it.
struct InstallAttempt {
  bool retried = false;            // started by "try again"
  std::string pathField;           // the path field's text
  std::string installFolder;       // the install folder built from it
  int languageIndex = 0;
  bool appendPackageName = false;
  bool isToolkit = false;
  std::string productPageUrl;      // text of the language's product-page control, if any
};

class InstallShared {
public:
  std::atomic<bool> abandonAsyncConfig{false};
  std::atomic<int> subProgramIndex{0};
  std::atomic<int> setupStarted{0};
  std::atomic<int> setupFinished{0};
  std::atomic<std::int64_t> packageSize{0};

  void setAdviceUrl(std::string url) {
    std::lock_guard lock(mutex_);
    adviceUrl_ = std::move(url);
  }
  std::string adviceUrl() const {
    std::lock_guard lock(mutex_);
    return adviceUrl_;
  }
  void setWorkDir(std::string folder) {
    std::lock_guard lock(mutex_);
    workDir_ = std::move(folder);
  }
  std::string workDir() const {
    std::lock_guard lock(mutex_);
    return workDir_;
  }

private:
  mutable std::mutex mutex_;
  std::string adviceUrl_;
  std::string workDir_;
};
