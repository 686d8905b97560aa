#include "CJoinableThread.h"

#include <condition_variable>
#include <mutex>
#include <system_error>

struct CJoinableThread::Done {
  std::mutex mutex;
  std::condition_variable cv;
  bool finished = false;
};

CJoinableThread::~CJoinableThread() { close(); }

bool CJoinableThread::start(std::function<void()> body) {
  close();
  auto done = std::make_shared<Done>();
  try {
    thread_ = std::thread([done, body = std::move(body)] {
      body();
      std::lock_guard<std::mutex> lock(done->mutex);
      done->finished = true;
      done->cv.notify_all();
    });
  } catch (const std::system_error&) {
    return false;
  }
  done_ = done;
  return true;
}

bool CJoinableThread::started() const { return done_ != nullptr; }

bool CJoinableThread::finished() const {
  if (!done_) return true;
  std::lock_guard<std::mutex> lock(done_->mutex);
  return done_->finished;
}

bool CJoinableThread::waitFor(std::chrono::milliseconds timeout) {
  if (!done_) return true;
  {
    std::unique_lock<std::mutex> lock(done_->mutex);
    if (!done_->cv.wait_for(lock, timeout, [this] { return done_->finished; })) return false;
  }
  if (thread_.joinable()) thread_.join();
  return true;
}

void CJoinableThread::close() {
  if (thread_.joinable()) {
    // The thread itself may drop the last owner of this object (a driver that outlived its
    // caller frees its engine on the way out): it cannot wait for itself, it just ends.
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else if (finished())
      thread_.join();
    else
      thread_.detach();
  }
  done_.reset();
}
