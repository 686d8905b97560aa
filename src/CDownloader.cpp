#include "CDownloader.h"

#include <easylogging++.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

std::uint64_t tickNow() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// How long the driver waits for a worker to finish (or a stop) before it refreshes the
// progress record anyway; the watch reads that record every 100 ms.
constexpr std::chrono::milliseconds kDriverPace(50);

std::atomic<int> g_liveEngines{0};

}  // namespace

std::shared_ptr<CDownloader> CDownloader::create(const std::string& url,
                                                 const std::string& localPath,
                                                 const std::string& taskFilePath,
                                                 int threadCount) {
  auto engine = std::make_shared<CDownloader>(url, localPath, taskFilePath, threadCount);
  engine->driverThread.start([engine] { engine->downloaderThread(); });
  return engine;
}

CDownloader::CDownloader(const std::string& url, const std::string& localPath,
                         const std::string& taskFilePath, int threadCount)
    : taskManager(url, localPath, taskFilePath),
      url_(url),
      localPath_(localPath),
      taskFilePath_(taskFilePath),
      threadCount_(threadCount),
      signals_(std::make_shared<DownloadSignals>()),
      pool_(localPath, signals_) {
  info_.tick = tickNow();
  ++g_liveEngines;
}

CDownloader::~CDownloader() { --g_liveEngines; }

int CDownloader::liveEngines() { return g_liveEngines.load(); }

std::uint64_t CDownloader::currentTick() { return tickNow(); }

EnumErrorCode CDownloader::downloadInit(bool cdn, const std::string& label) {
  int n = pool_.createThreads(threadCount_);
  if (n == -1) return EC_FILE_OPEN;
  if (n == 0) {
    LOG(INFO) << " [Error]: " << " createThreads is empty";
    return EC_NO_THREADS;
  }
  taskManager.setDataFlush(pool_.targetFlush(), pool_.targetStartFlush());
  EnumErrorCode r = taskManager.loadDownloadTask(cdn, label);
  if (r != EC_OK) {
    LOG(INFO) << " [Error]: " << "error to loadDownloadTask";
    return r;
  }
  hasDispatched = false;
  if (taskManager.planIsNew()) {
    // The target gets its full length before any segment runs: after a kill its size still
    // equals the remote size, so the next run keeps it and resumes from the task file.
    if (!pool_.sizeTarget(taskManager.ContentLength.load())) {
      LOG(INFO) << "local file is NULL";
      return EC_FILE_OPEN;
    }
    taskManager.saveTaskFileLater();
  }
  return EC_OK;
}

void CDownloader::startDownload() { runState = DL_RUNNING; }

void CDownloader::stopDownload() {
  // Once the driver sees the stop it may end and free this engine (when it holds the last
  // reference), so the wake-up goes through a reference of our own.
  std::shared_ptr<DownloadSignals> signals = signals_;
  signals->stopping = true;
  runState = DL_STOPPED;
  signals->workerDone.set();
}

DownloadInfo CDownloader::info() const {
  std::lock_guard<std::mutex> lock(infoMutex_);
  return info_;
}

int CDownloader::updateDownloadInfo() {
  // After release there is no plan left to count; the last record stays what it was.
  if (taskManager.plannedTasks() == 0) return 1;
  std::uint64_t now = tickNow();
  std::int64_t bytes = taskManager.downloadedBytes();
  std::lock_guard<std::mutex> lock(infoMutex_);
  if (now == info_.tick) return 1;
  std::int64_t span = static_cast<std::int64_t>(now - info_.tick);
  DownloadInfo next;
  next.tick = now;
  next.downloadedBytes = bytes;
  next.elapsedMs = taskManager.addDownloadTime(static_cast<std::int32_t>(span));
  next.speedText = sizeText((bytes - info_.downloadedBytes) * 1000 / span) + "/S";
  std::int64_t total = taskManager.ContentLength.load();
  next.percent =
      total == 0 ? 0 : std::floor(static_cast<double>(bytes) / total * 10000) / 100;
  next.averageSpeedText = sizeText(next.averageSpeed()) + "/S";
  next.requestTimes = taskManager.totalRequestTimes();
  info_ = next;
  return 1;
}

int CDownloader::releaseDownload() {
  // A driver that has not ended still owns the lists and the pool; it keeps the engine alive
  // and cleans up after itself.
  if (!driverThread.finished()) {
    LOG(INFO) << " releaseDownload: driver still running, left to end by itself";
    return 1;
  }
  std::string summary = taskManager.cdnSummary();
  {
    std::lock_guard<std::mutex> lock(infoMutex_);
    releasedSummary_ = summary;
  }
  taskManager.clearTasks();
  taskManager.resetPlannedCount();
  pool_.releaseThreads();
  runState = DL_IDLE;
  {
    std::lock_guard<std::mutex> lock(infoMutex_);
    info_.tick = tickNow();
  }
  driverThread.close();
  return 1;
}

std::string CDownloader::getCdnSummary() const {
  if (taskManager.plannedTasks() == 0) {
    std::lock_guard<std::mutex> lock(infoMutex_);
    return releasedSummary_;
  }
  return taskManager.cdnSummary();
}

bool CDownloader::fallBackToWholeFile() {
  pool_.recycleThreads();
  taskManager.requeueFailedTasks();
  if (pool_.hasBusyThreads()) return false;
  LOG(INFO) << " Ranges not served, downloading as one segment";
  taskManager.planWholeFile();
  wholeFileMode_ = true;
  return true;
}

void CDownloader::runningPass(double& saved) {
  // Written on the saver's thread: the driver keeps handing out segments meanwhile. A step
  // reached on the pass that finds the work done is left to the stop, which saves right after.
  if (info().percent / 10 > saved && (taskManager.hasUnfinishedTasks() || pool_.hasBusyThreads())) {
    saved += 1;
    taskManager.saveTaskFileLater();
  }
  if (signals_->rangesRefused.load() && !wholeFileMode_ && !fallBackToWholeFile()) {
    signals_->workerDone.waitFor(kDriverPace);
    return;
  }
  if (taskManager.hasUnfinishedTasks() || pool_.hasBusyThreads()) {
    hasDispatched = true;
    pool_.recycleThreads();
    taskManager.requeueFailedTasks();
    updateDownloadInfo();
    dispatch();
    // When the last worker was just recycled, the next pass ends the download at once.
    if (taskManager.hasUnfinishedTasks() || pool_.hasBusyThreads())
      signals_->workerDone.waitFor(kDriverPace);
  } else {
    int running = DL_RUNNING;
    // Nothing is left to wait for here: the stop pass below ends the threads in order.
    runState.compare_exchange_strong(running, DL_STOPPED);
    LOG(INFO) << " Download will stop";
  }
}

void CDownloader::dispatch() {
  // The waiting segments are shared out evenly, each share fetched as one run; once none wait,
  // an idle connection takes over the tail of a run that would otherwise end last.
  int free = pool_.freeThreads();
  while (taskManager.hasPendingTasks() && free > 0) {
    if (signals_->rangesRefused.load() && !wholeFileMode_) return;
    int waiting = taskManager.pendingCount();
    pool_.giveTaskToAThreadTodo(taskManager.getNextRun((waiting + free - 1) / free));
    --free;
  }
  if (signals_->rangesRefused.load() && !wholeFileMode_) return;
  while (!taskManager.hasPendingTasks() && pool_.hasFreeThreads()) {
    if (!pool_.giveTailToAFreeThread()) return;
  }
}

void CDownloader::stoppingPass() {
  while (pool_.hasBusyThreads()) {
    pool_.recycleThreads();
    taskManager.requeueFailedTasks();
    updateDownloadInfo();
    if (pool_.hasBusyThreads()) signals_->workerDone.waitFor(kDriverPace);
  }
  if (!taskManager.allTasksDone()) {
    LOG(INFO) << " Stopping Download," << "Mission Failed";
    taskManager.saveTaskFile();
  }
  pool_.stopThreads();
  updateDownloadInfo();
  LOG(INFO) << " Stopping Download," << "Update DownloadInfo";
  taskManager.saveTaskFile();
  LOG(INFO) << " Download Stopped\xEF\xBC\x81";
}

int CDownloader::downloaderThread() {
  double saved = 0.0;
  for (;;) {
    int state = runState.load();
    if (state == DL_IDLE) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else if (state == DL_RUNNING) {
      runningPass(saved);
    } else {
      stoppingPass();
      return 1;
    }
  }
}

std::string CDownloader::sizeText(std::int64_t n) {
  if (n <= 0) return "0.00B";
  const std::int64_t units[] = {1073741824, 1048576, 1024, 1};
  const char* names[] = {"G", "M", "K", "B"};
  std::int64_t parts[4] = {0, 0, 0, 0};
  bool present[4] = {false, false, false, false};
  std::int64_t rest = n;
  for (int i = 0; i < 4; ++i) {
    bool take = i == 3 ? rest > 0 : rest > units[i];
    if (take) {
      parts[i] = rest / units[i];
      rest %= units[i];
      present[i] = true;
    }
  }
  int u = 0;
  while (!present[u]) ++u;
  if (u == 3) return std::to_string(parts[3]) + "B";
  double fraction = present[u + 1] ? std::floor(parts[u + 1] / 1024.0 * 100) / 100 : 0.0;
  // "%g" is the default form of a stream: 6 significant digits, no trailing zeros.
  char text[64];
  std::snprintf(text, sizeof text, "%g%s", static_cast<double>(parts[u]) + fraction, names[u]);
  return text;
}
