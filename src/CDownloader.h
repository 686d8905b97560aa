#pragma once
// The engine of one file download: a driver thread hands 1 MiB segments to a pool of segment
// threads, requeues failed ones, keeps the progress record and saves the task file.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "CDownloadTaskManager.h"
#include "CDownloadThreadManager.h"
#include "CJoinableThread.h"
#include "DownloadInfo.h"
#include "DownloadSignals.h"
#include "EnumErrorCode.h"

enum RunState { DL_STOPPED = 0, DL_RUNNING = 1, DL_IDLE = 2 };

class CDownloader {
public:
  // Builds the engine and starts its driver thread, which idles until startDownload. The driver
  // holds the engine alive, so a caller that gives up waiting for it never frees it under it.
  static std::shared_ptr<CDownloader> create(const std::string& url, const std::string& localPath,
                                             const std::string& taskFilePath, int threadCount);
  CDownloader(const std::string& url, const std::string& localPath,
              const std::string& taskFilePath, int threadCount);

  EnumErrorCode downloadInit(bool cdn, const std::string& label);
  void startDownload();
  void stopDownload();
  int updateDownloadInfo();
  int releaseDownload();
  std::string getCdnSummary() const;

  ~CDownloader();
  // Engines alive in this process (a driver may outlive its caller's interest in it).
  static int liveEngines();

  DownloadInfo info() const;
  // The clock of DownloadInfo::tick.
  static std::uint64_t currentTick();
  static std::string sizeText(std::int64_t n);

  std::atomic<int> runState{DL_IDLE};
  std::atomic<bool> hasDispatched{false};
  CJoinableThread driverThread;
  CDownloadTaskManager taskManager;

private:
  int downloaderThread();
  void runningPass(double& saved);
  void dispatch();
  void stoppingPass();
  // The server answered a ranged request with the whole file: one segment, one connection.
  bool fallBackToWholeFile();

  std::string url_;
  std::string localPath_;
  std::string taskFilePath_;
  int threadCount_;
  std::shared_ptr<DownloadSignals> signals_;
  CDownloadThreadManager pool_;
  bool wholeFileMode_ = false;
  mutable std::mutex infoMutex_;
  DownloadInfo info_;
  // The summary survives the release of the plan it was made from.
  std::string releasedSummary_;
};
