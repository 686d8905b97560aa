/*
 * Runs a pool of workers that all share one named write mutex. createThreads starts them through
 * adopt; giveTaskToAThreadTodo takes one from the free list and moves it to the busy list, and
 * recycleThreads brings back those that went idle. handleList_ keeps every started worker so
 * stopThreads can wait for each one.
 */
#include "CThreadManager.h"

#include <easylogging++.h>

#include <chrono>

CThreadManager::CThreadManager()
    : sharedMutex_(std::make_shared<platform::NamedMutex>("mutex_for_downloadthread")) {
  // Without it the writes of this process still take turns, but not with other processes.
  if (!sharedMutex_->valid()) LOG(WARNING) << "write mutex unavailable: " << sharedMutex_->error();
}

void CThreadManager::adopt(const std::shared_ptr<CThread>& thread) {
  // A worker whose start failed is dropped here; its shared pointer goes with it.
  if (thread->init() != 1) return;
  freeList_.push_back(thread);
  handleList_.push_back(thread);
}

int CThreadManager::createThreads(int count) {
  for (int i = 0; i < count; ++i) adopt(std::make_shared<CThread>(sharedMutex_));
  // The count covers every worker started by this pool so far, not only those from this call.
  return static_cast<int>(handleList_.size());
}

std::shared_ptr<CThread> CThreadManager::getOneFreeThreads() {
  if (freeList_.empty()) {
    LOG(INFO) << "is no free threads";
    return nullptr;
  }
  // The most recently freed worker is reused first.
  auto thread = freeList_.back();
  freeList_.pop_back();
  return thread;
}

int CThreadManager::giveTaskToAThreadTodo(std::shared_ptr<CTask> task) {
  if (!task) return 0;
  auto thread = getOneFreeThreads();
  if (!thread) {
    LOG(INFO) << "get free thread is null" << task->id.load();
    return 0;
  }
  thread->doTask(std::move(task));
  busyList_.push_back(thread);
  return 1;
}

void CThreadManager::recycleThreads() {
  std::vector<std::shared_ptr<CThread>> stillBusy;
  for (auto& thread : busyList_) {
    // A worker sets itself idle only after run returns and only if no stop came meanwhile, so an
    // exiting worker stays on the busy list.
    if (thread->state.load() == THREAD_IDLE)
      freeList_.push_back(thread);
    else
      stillBusy.push_back(thread);
  }
  busyList_.swap(stillBusy);
}

bool CThreadManager::hasBusyThreads() const { return !busyList_.empty(); }
bool CThreadManager::hasFreeThreads() const { return !freeList_.empty(); }

int CThreadManager::stopThreads() {
  // Only workers on the free list are told to stop here.
  for (auto& thread : freeList_) thread->stop();
  LOG(INFO) << "start wait threads eixt";
  // Each wait is bounded by 30 seconds, so with n workers still running this can take up to n
  // times 30 seconds.
  for (auto& thread : handleList_) thread->handle.waitFor(std::chrono::milliseconds(30000));
  LOG(INFO) << "end wait threads eixt";
  return 1;
}
