#pragma once
// A worker that sleeps until it is handed a task, runs it, and waits again.
#include <atomic>
#include <memory>

#include "CAutoResetEvent.h"
#include "CJoinableThread.h"
#include "CTask.h"
#include "platform/NamedMutex.h"

enum ThreadState { THREAD_EXIT = 0, THREAD_BUSY = 1, THREAD_IDLE = 2 };

class CThread : public std::enable_shared_from_this<CThread> {
public:
  explicit CThread(std::shared_ptr<platform::NamedMutex> ownerData);
  virtual ~CThread() = default;
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // Executes the current task.
  virtual int run();

  int init();
  int doTask(std::shared_ptr<CTask> task);
  void stop();
  // The task last handed to this thread (driver thread only).
  std::shared_ptr<CTask> currentTask() const { return currentTask_; }

  std::atomic<int> state{THREAD_IDLE};
  CJoinableThread handle;

protected:
  // Called on the worker once it is idle again after a task, that is once the pool can give it
  // the next one.
  virtual void becameIdle() {}

  // Written by doTask before the wake signal, read by the worker after it: the event's lock
  // orders the two.
  std::shared_ptr<CTask> currentTask_;
  std::shared_ptr<platform::NamedMutex> ownerData_;

private:
  static int ThreadFunc(std::shared_ptr<CThread> self);
  CAutoResetEvent wake_;
};
