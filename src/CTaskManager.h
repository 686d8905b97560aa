#pragma once
// The task queue: the owning list, the handed-out list and the waiting list. Only the driver
// thread changes the lists; the lock lets a watcher read them while the driver may still run.
#include <memory>
#include <mutex>
#include <vector>

#include "CTask.h"

class CTaskManager {
public:
  virtual ~CTaskManager() = default;

  virtual std::shared_ptr<CTask> getNextTask();
  virtual int addPendingTask(std::shared_ptr<CTask> task);
  virtual int addActiveTask(std::shared_ptr<CTask> task);

  int addTask(std::shared_ptr<CTask> task);
  bool hasUnfinishedTasks() const;
  void requeueFailedTasks();
  bool hasPendingTasks() const;
  int pendingCount() const;
  bool allTasksDone() const;
  int clearTasks();

  int TasksCount = 0;

protected:
  mutable std::recursive_mutex listMutex_;
  std::vector<std::shared_ptr<CTask>> allList_;
  std::vector<std::shared_ptr<CTask>> activeList_;
  std::vector<std::shared_ptr<CTask>> pendingList_;
};
