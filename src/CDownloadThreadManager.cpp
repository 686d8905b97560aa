#include "CDownloadThreadManager.h"

#include <algorithm>

#include "CDownloadThread.h"
#include "CSegmentRun.h"
// After the headers that bring in the HTTP library: on Windows it needs its socket header
// before the system header that the logging library includes.
#include <easylogging++.h>

CDownloadThreadManager::CDownloadThreadManager(std::string localPath,
                                               std::shared_ptr<DownloadSignals> signals)
    : localPath_(std::move(localPath)), signals_(std::move(signals)) {}

int CDownloadThreadManager::createThreads(int count) {
  auto file = std::make_shared<platform::SharedFile>();
  if (!file->open(localPath_)) {
    LOG(INFO) << "local file is NULL";
    return -1;
  }
  file_ = file;
  LOG(INFO) << " Create threads and init: " << count;
  for (int i = 0; i < count; ++i)
    adopt(std::make_shared<CDownloadThread>(sharedMutex_, file_, signals_));
  return static_cast<int>(handleList_.size());
}

bool CDownloadThreadManager::sizeTarget(std::int64_t length) {
  return file_ && file_->setLength(length);
}

namespace {

std::shared_ptr<CSegmentRun> runOf(const std::shared_ptr<CThread>& thread) {
  return std::dynamic_pointer_cast<CSegmentRun>(thread->currentTask());
}

// How a run would best be split with an idle connection that needs `latency` ms to its first
// byte and then moves `speed` bytes per ms.
struct Split {
  int segments = 0;      // segments to hand over from the run's end
  double finishMs = 0;   // when the later of the two parts ends
  double aloneMs = 0;    // when the run would end without a split
};

Split bestSplit(const CSegmentRun& run, double latency, double speed) {
  Split best;
  std::int64_t left = 0;
  std::vector<std::int64_t> tail;
  run.remaining(left, tail);
  if (tail.empty()) return best;
  double own = run.rate(true);
  if (own <= 0) {
    // No byte yet: a request that is merely young is left alone; a silent one gives up all it
    // has not started.
    if (run.quietFor() < std::max<std::int64_t>(1000, static_cast<std::int64_t>(4 * latency)))
      return best;
    best.segments = static_cast<int>(tail.size());
    return best;
  }
  if (speed <= 0) speed = own;
  best.aloneMs = static_cast<double>(left) / own;
  best.finishMs = best.aloneMs;
  std::int64_t taken = 0;
  for (std::size_t k = 1; k <= tail.size(); ++k) {
    taken += tail[tail.size() - k];
    double mine = static_cast<double>(left - taken) / own;
    double theirs = latency + static_cast<double>(taken) / speed;
    double finish = std::max(mine, theirs);
    if (finish < best.finishMs) {
      best.finishMs = finish;
      best.segments = static_cast<int>(k);
    }
  }
  return best;
}

}  // namespace

bool CDownloadThreadManager::giveTailToAFreeThread() {
  if (freeList_.empty()) return false;
  // What the idle connection showed on its last run; nothing known means no delay, same speed.
  auto mine = runOf(freeList_.back());
  std::int64_t delay = mine ? mine->firstByteDelay() : -1;
  double latency = delay > 0 ? static_cast<double>(delay) : 0;
  double speed = mine ? mine->rate(false) : 0;
  std::shared_ptr<CSegmentRun> victim;
  Split chosen;
  for (auto& thread : busyList_) {
    auto run = runOf(thread);
    if (!run) continue;
    Split s = bestSplit(*run, latency, speed);
    if (s.segments == 0) continue;
    bool silent = s.aloneMs == 0;
    if (!victim || silent || (chosen.aloneMs != 0 && s.aloneMs > chosen.aloneMs)) {
      victim = run;
      chosen = s;
    }
  }
  if (!victim) return false;
  auto tail = victim->splitTail(chosen.segments);
  if (tail.empty()) return false;
  return giveTaskToAThreadTodo(std::make_shared<CSegmentRun>(std::move(tail))) == 1;
}

std::function<bool()> CDownloadThreadManager::targetFlush() const {
  std::weak_ptr<platform::SharedFile> file = file_;
  return [file] {
    auto open = file.lock();
    return open && open->flush();
  };
}

std::function<void()> CDownloadThreadManager::targetStartFlush() const {
  // Write-out started for a few hundred kilobytes at a time costs far more per byte than for
  // megabytes: it waits until there is enough to send.
  constexpr std::int64_t kMinBytes = 8 << 20;
  std::weak_ptr<platform::SharedFile> file = file_;
  auto started = std::make_shared<std::int64_t>(0);
  return [file, started] {
    auto open = file.lock();
    if (!open || open->bytesWritten() - *started < kMinBytes) return;
    *started = open->bytesWritten();
    open->startFlush();
  };
}

int CDownloadThreadManager::releaseThreads() {
  // Threads that still run keep their own reference; the file closes when the last one lets go.
  file_.reset();
  for (auto& thread : handleList_) thread->handle.close();
  freeList_.clear();
  busyList_.clear();
  handleList_.clear();
  return 1;
}
