#pragma once
// A child process started from an executable path and arguments.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ChildProcess {
public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts exe with the given arguments (each quoted as needed on Windows).
  bool start(const std::string& exe, const std::vector<std::string>& args);
  // The exit code, or nothing when it has not ended within the time-out.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  // Ends the process at once (SIGKILL / TerminateProcess) and reaps it.
  void kill();
  bool running() const;

private:
#ifdef _WIN32
  void* process_ = nullptr;
#else
  int pid_ = -1;
#endif
  std::optional<int> exitCode_;
};

int currentProcessId();

}  // namespace platform
