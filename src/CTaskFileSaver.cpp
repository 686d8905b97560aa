#include "CTaskFileSaver.h"

#include <easylogging++.h>

#include "platform/Files.h"

namespace {

// How often data is sent on its way to the device between saves: at loopback speed that is a
// few tens of megabytes, which the final flush then need not wait for.
constexpr std::chrono::milliseconds kStartFlushPace(10);

}  // namespace

CTaskFileSaver::CTaskFileSaver(std::string path) : path_(std::move(path)) {}

CTaskFileSaver::~CTaskFileSaver() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CTaskFileSaver::setDataFlush(std::function<bool()> flush, std::function<void()> startFlush) {
  std::lock_guard<std::mutex> lock(mutex_);
  flush_ = std::move(flush);
  startFlush_ = std::move(startFlush);
}

void CTaskFileSaver::write(const Job& job) {
  std::function<bool()> flush;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    flush = flush_;
  }
  if (job.claimsData && flush && !flush()) {
    LOG(INFO) << " Task file kept: the downloaded data could not be flushed";
    return;
  }
  // A new file and a rename: a kill during the save leaves the previous file whole.
  platform::writeFileAtomic(path_, job.text);
}

void CTaskFileSaver::save(const std::string& text, bool claimsData) {
  std::unique_lock<std::mutex> lock(mutex_);
  // An older snapshot still on its way must not land after this one.
  cv_.wait(lock, [this] { return !pending_ && !writing_; });
  writing_ = true;
  flushingEarly_ = false;
  lock.unlock();
  write(Job{text, claimsData});
  lock.lock();
  writing_ = false;
  cv_.notify_all();
}

void CTaskFileSaver::saveLater(std::string text, bool claimsData) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_ = Job{std::move(text), claimsData};
  flushingEarly_ = true;
  if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
  cv_.notify_all();
}

void CTaskFileSaver::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [this] { return !pending_ && !writing_; });
}

void CTaskFileSaver::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  auto ready = [this] { return ending_ || (pending_ && !writing_); };
  for (;;) {
    if (flushingEarly_ && startFlush_) {
      if (!cv_.wait_for(lock, kStartFlushPace, ready)) {
        auto start = startFlush_;
        lock.unlock();
        start();
        lock.lock();
        continue;
      }
    } else {
      cv_.wait(lock, ready);
    }
    if (pending_ && !writing_) {
      Job job = std::move(*pending_);
      pending_.reset();
      writing_ = true;
      lock.unlock();
      write(job);
      lock.lock();
      writing_ = false;
      cv_.notify_all();
    } else if (ending_) {
      return;
    }
  }
}
