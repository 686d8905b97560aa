#include "CThread.h"

#include <easylogging++.h>

#include <sstream>
#include <thread>

namespace {
std::string threadId() {
  std::ostringstream out;
  out << std::this_thread::get_id();
  return out.str();
}
}  // namespace

CThread::CThread(std::shared_ptr<platform::NamedMutex> ownerData)
    : ownerData_(std::move(ownerData)) {}

int CThread::run() { return 1; }

int CThread::init() {
  // The worker keeps its own object alive: an owner that stops waiting for it may drop it.
  auto self = shared_from_this();
  if (!handle.start([self] { ThreadFunc(self); })) {
    LOG(INFO) << "  creat thread error code =  " << -1;
    return 0;
  }
  return 1;
}

int CThread::doTask(std::shared_ptr<CTask> task) {
  LOG(INFO) << "do task task id = " << task->id.load() << "   task  sattus = "
            << task->status.load() << "  thread status = " << state.load();
  currentTask_ = std::move(task);
  state = THREAD_BUSY;
  wake_.set();
  return 1;
}

void CThread::stop() {
  state = THREAD_EXIT;
  wake_.set();
}

int CThread::ThreadFunc(std::shared_ptr<CThread> self) {
  for (;;) {
    int s = self->state.load();
    if (s == THREAD_IDLE) {
      LOG(INFO) << "wait befor thread" << threadId();
      self->wake_.wait();
      LOG(INFO) << "wait after thread" << threadId();
    } else if (s == THREAD_EXIT) {
      return 1;
    } else {
      self->run();
      // A stop that arrived during run wins over going idle.
      int busy = THREAD_BUSY;
      if (self->state.compare_exchange_strong(busy, THREAD_IDLE)) self->becameIdle();
    }
    // No pause between the passes: the wait above blocks, and a segment of 1 MiB on loopback
    // takes about as long as a millisecond's sleep, so a pause here would halve a connection.
  }
}
