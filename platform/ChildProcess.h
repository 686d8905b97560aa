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
  // Starts exe with a command line given as raw text, the way an installer starts a package.
  // Windows: the text is the child's whole command line, unchanged. Linux: it is the child's
  // one argument (a child that reads raw text takes a lone argument beginning with a blank as
  // that text).
  bool startRaw(const std::string& exe, const std::string& commandLine);
  // The exit code, or nothing when it has not ended within the time-out.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  // Ends the process at once (SIGKILL / TerminateProcess) and reaps it.
  void kill();
  bool running() const;

private:
#ifdef _WIN32
  bool launch(const std::string& exe, std::wstring commandLine);
  void* process_ = nullptr;
#else
  bool spawn(const std::string& exe, std::vector<std::string> argv);
  int pid_ = -1;
#endif
  std::optional<int> exitCode_;
};

int currentProcessId();

}  // namespace platform
