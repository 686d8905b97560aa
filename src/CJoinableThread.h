#pragma once
// A thread that can be waited for with a time limit. One that is still running when its owner
// gives up on it is detached, never killed: the thread must hold (shared) ownership of
// everything it touches, so nothing it uses is freed under it.
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class CJoinableThread {
public:
  CJoinableThread() = default;
  CJoinableThread(const CJoinableThread&) = delete;
  CJoinableThread& operator=(const CJoinableThread&) = delete;
  ~CJoinableThread();

  bool start(std::function<void()> body);
  bool started() const;
  bool finished() const;
  // True when the thread has ended (and was joined) within the time-out.
  bool waitFor(std::chrono::milliseconds timeout);
  // Forgets the thread: joins it when it has ended, detaches it otherwise.
  void close();

private:
  struct Done;
  std::thread thread_;
  std::shared_ptr<Done> done_;
};
