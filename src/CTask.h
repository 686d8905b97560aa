#pragma once
// One unit of work of the download engine's queue. Workers write status; the driver reads it.
#include <atomic>

enum TaskStatus { TASK_NEW = 0, TASK_DONE = 1, TASK_FAILED = 2, TASK_RUNNING = 3 };

class CTask {
public:
  virtual ~CTask() = default;
  std::atomic<int> status{TASK_NEW};
  std::atomic<int> id{0};
};
