#include "CTaskFileSaver.h"

#include <easylogging++.h>

#include "platform/Files.h"

CTaskFileSaver::CTaskFileSaver(std::string path) : path_(std::move(path)) {}

CTaskFileSaver::~CTaskFileSaver() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CTaskFileSaver::setDataFlush(std::function<bool()> flush) {
  std::lock_guard<std::mutex> lock(mutex_);
  flush_ = std::move(flush);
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
  lock.unlock();
  write(Job{text, claimsData});
  lock.lock();
  writing_ = false;
  cv_.notify_all();
}

void CTaskFileSaver::saveLater(std::string text, bool claimsData) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_ = Job{std::move(text), claimsData};
  if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
  cv_.notify_all();
}

void CTaskFileSaver::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [this] { return !pending_ && !writing_; });
}

void CTaskFileSaver::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    cv_.wait(lock, [this] { return ending_ || (pending_ && !writing_); });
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
