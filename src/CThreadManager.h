#pragma once
// The pool of workers: a free list and a busy list, touched only by the driver thread.
#include <memory>
#include <vector>

#include "CThread.h"
#include "platform/NamedMutex.h"

class CThreadManager {
public:
  CThreadManager();
  virtual ~CThreadManager() = default;
  CThreadManager(const CThreadManager&) = delete;
  CThreadManager& operator=(const CThreadManager&) = delete;

  virtual int createThreads(int count);

  std::shared_ptr<CThread> getOneFreeThreads();
  int giveTaskToAThreadTodo(std::shared_ptr<CTask> task);
  void recycleThreads();
  bool hasBusyThreads() const;
  bool hasFreeThreads() const;
  int freeThreads() const { return static_cast<int>(freeList_.size()); }
  int stopThreads();

protected:
  // Appends a started thread to the free and handle lists; drops one that did not start.
  void adopt(const std::shared_ptr<CThread>& thread);

  std::vector<std::shared_ptr<CThread>> freeList_;
  std::vector<std::shared_ptr<CThread>> busyList_;
  std::vector<std::shared_ptr<CThread>> handleList_;
  std::shared_ptr<platform::NamedMutex> sharedMutex_;
};
