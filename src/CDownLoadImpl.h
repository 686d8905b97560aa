#pragma once
// The one door for downloading a file: drives the segmented engine for a URL and a target path,
// watches it (network loss, stalls, a failing CDN) and returns one result code.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class IDownloadProgressSink {
public:
  virtual ~IDownloadProgressSink() = default;
  virtual void onDownloadProgress(std::int64_t downloaded, std::int64_t total) = 0;
};

class CDownLoadImpl {
public:
  CDownLoadImpl();

  int SuperDownloadFile(const std::string& url, const std::string& path, std::string& summary,
                        bool withLabel, bool checkMinSize);
  int checkMD5(const std::string& path, const std::string& md5, const std::string& md5Extra,
               const std::string& version);

  void setProgressSink(IDownloadProgressSink* sink) { sink_ = sink; }
  // Replaces the network check of the watch (tests drive network loss through it).
  void setAliveCheck(std::function<bool()> alive) { alive_ = std::move(alive); }
  // 0 keeps the processor rule.
  void setThreadCount(int count) { threadCount_ = count; }
  // How long a given-up engine's driver is waited for, and how long no progress is allowed
  // (tests shorten them).
  void setDriverWait(std::chrono::milliseconds wait) { driverWait_ = wait; }
  void setNoSpeedLimit(std::chrono::milliseconds limit) { noSpeedLimit_ = limit; }

  // processors * 8 / 5, at least 4.
  static int threadCountFor(unsigned processors);

private:
  IDownloadProgressSink* sink_ = nullptr;
  std::function<bool()> alive_;
  int threadCount_ = 0;
  std::chrono::milliseconds driverWait_{180000};
  std::chrono::milliseconds noSpeedLimit_{30000};
};
