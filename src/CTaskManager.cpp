/*
 * Holds tasks in three lists under one recursive mutex: allList_ for everything given to addTask,
 * pendingList_ as a first-in, first-out queue, and activeList_ for tasks handed out. getNextTask
 * moves the front of the queue to the active list, and requeueFailedTasks moves active tasks that
 * are neither done nor running back to the end of the queue.
 */
#include "CTaskManager.h"

#include <algorithm>

std::shared_ptr<CTask> CTaskManager::getNextTask() {
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  if (pendingList_.empty()) return nullptr;
  auto task = pendingList_.front();
  pendingList_.erase(pendingList_.begin());
  // The status is set under the lock before the task is returned, so a reader never sees it on the
  // active list still marked new.
  task->status = TASK_RUNNING;
  activeList_.push_back(task);
  return task;
}

int CTaskManager::addPendingTask(std::shared_ptr<CTask> task) {
  if (!task) return 0;
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  pendingList_.push_back(std::move(task));
  return 1;
}

int CTaskManager::addActiveTask(std::shared_ptr<CTask> task) {
  if (!task) return 0;
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  activeList_.push_back(std::move(task));
  return 1;
}

int CTaskManager::addTask(std::shared_ptr<CTask> task) {
  if (!task) return 0;
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  allList_.push_back(task);
  // A task that is already done goes straight to the active list and is never handed out, yet it
  // still counts for allTasksDone.
  if (task->status.load() == TASK_DONE)
    activeList_.push_back(task);
  else
    pendingList_.push_back(task);
  return 1;
}

bool CTaskManager::hasUnfinishedTasks() const {
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  if (!pendingList_.empty()) return true;
  return std::any_of(activeList_.begin(), activeList_.end(),
                     [](const auto& t) { return t->status.load() != TASK_DONE; });
}

void CTaskManager::requeueFailedTasks() {
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  std::vector<std::shared_ptr<CTask>> keep;
  for (auto& task : activeList_) {
    int s = task->status.load();
    // Running tasks stay active, so a worker still writing one never has it handed out a second
    // time.
    if (s != TASK_DONE && s != TASK_RUNNING)
      pendingList_.push_back(task);
    else
      keep.push_back(task);
  }
  activeList_.swap(keep);
}

bool CTaskManager::hasPendingTasks() const {
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  return !pendingList_.empty();
}

int CTaskManager::pendingCount() const {
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  return static_cast<int>(pendingList_.size());
}

bool CTaskManager::allTasksDone() const {
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  // Only tasks added through addTask are checked here; an empty owning list gives true.
  return std::all_of(allList_.begin(), allList_.end(),
                     [](const auto& t) { return t->status.load() == TASK_DONE; });
}

int CTaskManager::clearTasks() {
  std::lock_guard<std::recursive_mutex> lock(listMutex_);
  allList_.clear();
  activeList_.clear();
  pendingList_.clear();
  TasksCount = 0;
  return 1;
}
