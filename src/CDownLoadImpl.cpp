#include "CDownLoadImpl.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "CConfigure/CConfigure.h"
#include "CDownloader.h"
#include "CMd5.h"
#include "EngineEvents.h"
#include "FlowVocabulary.h"
#include "platform/Files.h"
#include "platform/Network.h"
#include "platform/SharedFile.h"
// After the headers that bring in the HTTP library: on Windows it needs its socket header
// before the system header that the logging library includes.
#include <easylogging++.h>

namespace {

constexpr std::int64_t kMinSize = 1048576;
// The watch looks at the engine this often; every observable rule works on whole seconds, and
// the end of the engine wakes the watch at once.
constexpr std::chrono::milliseconds kWatchPace(100);

// Ends an engine that is being given up on; it is waited for, but never freed under its driver.
std::string endEngine(CDownloader& engine, bool stop, std::chrono::milliseconds wait) {
  if (stop) engine.stopDownload();
  engine.driverThread.waitFor(wait);
  engine.releaseDownload();
  return engine.getCdnSummary();
}

}  // namespace

CDownLoadImpl::CDownLoadImpl() : alive_([] { return platform::isNetworkAlive(); }) {}

int CDownLoadImpl::threadCountFor(unsigned processors) {
  int n = static_cast<int>(processors) * 8 / 5;
  return n < 4 ? 4 : n;
}

int CDownLoadImpl::SuperDownloadFile(const std::string& url, const std::string& path,
                                     std::string& summary, bool withLabel, bool checkMinSize) {
  std::string taskFile = path + ".xml";
  bool cdn = isCdnUrl(url);

  if (platform::fileExists(path)) {
    CDownloadTaskManager probe(url, "", "");
    CURLcode code = CURLE_OK;
    std::string cdnText;
    std::int64_t remote = probe.getContentLength(code, cdnText);
    std::int64_t local = platform::fileSize(path);
    // A failed probe says nothing about the file: keep it and its progress. Only a regular
    // file is ever deleted here.
    if (local >= 0 && remote > 0 && remote != local) {
      platform::removeFile(path);
      platform::removeFile(taskFile);
    }
  }

  int threads = threadCount_ > 0 ? threadCount_
                                 : threadCountFor(std::thread::hardware_concurrency());
  auto engine = CDownloader::create(url, path, taskFile, threads);
  int init = engine->downloadInit(cdn, withLabel ? "Download" : "");
  if (init != EC_OK) {
    summary = endEngine(*engine, true, driverWait_);
    return init;
  }
  engine->startDownload();

  // The time without progress counts from now: the size probes before this may have taken
  // longer than the limit themselves.
  std::int64_t lastBytes = 0;
  std::uint64_t lastTime = CDownloader::currentTick();
  for (;;) {
    if (!alive_()) {
      LOG(INFO) << "network is  no  alive";
      summary = endEngine(*engine, true, driverWait_);
      return EC_NETWORK_DOWN;
    }
    DownloadInfo info = engine->info();
    if (info.downloadedBytes > lastBytes) {
      lastBytes = info.downloadedBytes;
      lastTime = info.tick;
    } else if (info.downloadedBytes == lastBytes && info.tick >= lastTime + static_cast<std::uint64_t>(noSpeedLimit_.count())) {
      LOG(INFO) << "too long no speed:";
      summary = endEngine(*engine, true, driverWait_);
      return EC_NO_SPEED;
    }
    int segments = engine->taskManager.plannedTasks();
    if (cdn && info.requestTimes > 3 * segments) {
      LOG(INFO) << " ---cdn fail:" << info.requestTimes << " > 3 * " << segments;
      summary = endEngine(*engine, true, driverWait_);
      return EC_CDN_FAIL;
    }
    if (engine->runState.load() == DL_STOPPED) {
      std::int64_t total = engine->taskManager.ContentLength.load();
      bool dispatched = engine->hasDispatched.load();
      engine->driverThread.waitFor(driverWait_);
      engine->updateDownloadInfo();
      info = engine->info();
      summary = endEngine(*engine, false, driverWait_);
      if (info.downloadedBytes < total) return EC_INCOMPLETE;
      if (checkMinSize && platform::fileSize(path) < kMinSize) return EC_FILE_TOO_SMALL;
      if (dispatched) {
        double average = std::floor(info.averageSpeed() / 1048576.0 * 100) / 100;
        char text[64];
        std::snprintf(text, sizeof text, "%.1fMB/s", average);
        LOG(INFO) << " Average speed: " << text;
        EngineEvents::raise(flow::category::kDownloadSpeed,
                            cdn ? flow::measure::kCdn : flow::measure::kServer, text);
      } else if (sink_) {
        sink_->onDownloadProgress(total, total);
      }
      return EC_OK;
    }
    if (sink_) sink_->onDownloadProgress(info.downloadedBytes, engine->taskManager.ContentLength.load());
    // The driver ends right after the engine stops: the next pass sees the end at once.
    engine->driverThread.waitFor(kWatchPace);
  }
}

int CDownLoadImpl::checkMD5(const std::string& path, const std::string& md5,
                            const std::string& md5Extra, const std::string& version) {
  CMd5 hash;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> block(1048576);
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    if (in.gcount() > 0) hash.update(block.data(), static_cast<std::size_t>(in.gcount()));
  }
  std::string digest = hash.hexDigest();
  if (!version.empty()) platform::writeFileAtomic(path + ".db", version + "###" + digest);
  int result = (digest == md5 || digest == md5Extra) ? 1 : 0;
  LOG(INFO) << " MD5 of file " << path << " is " << digest << ", result " << result;
  return result;
}
