#pragma once
// The threads the main window starts for itself (the start-up queries, the cross-end check, the
// content service). The installer never waits for them: the process ends under them. A window
// destroyed before the process ends (tests, the demo driver) waits for them here, because they
// use the window and its configuration.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class StartupThreads {
public:
  StartupThreads() = default;
  ~StartupThreads() { joinAll(); }
  StartupThreads(const StartupThreads&) = delete;
  StartupThreads& operator=(const StartupThreads&) = delete;

  // A thread that cannot be started is not reported; the window goes on without it.
  void start(std::function<void()> body);
  void joinAll();
  // The process is about to end under them: nobody will join them.
  void detachAll();

private:
  std::mutex lock_;
  std::vector<std::thread> threads_;
};
