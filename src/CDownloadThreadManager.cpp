#include "CDownloadThreadManager.h"

#include "CDownloadThread.h"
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
