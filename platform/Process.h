#pragma once
// Processes started from a raw command line, as a Windows program gets it, and the list of
// running executables. Windows: CreateProcessW with the text unchanged and no handle
// inheritance. Linux: the same text reaches the child without a shell, split into arguments by
// the rules a Windows child applies to its own command line (splitWindowsCommandLine).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Process {
public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();  // lets go of the process; never ends it

  // Starts `application` with `commandLine` exactly as given (on Windows it is the whole
  // command line the child sees; it conventionally starts with a blank when the caller omits
  // the program name). False, with error() saying why, when nothing was started.
  bool start(const std::string& application, const std::string& commandLine);

  enum class Wait { Ended, TimedOut, Failed };
  // Waits up to `timeout` for the process to end. Failed when no process was started.
  Wait wait(std::chrono::milliseconds timeout);
  int id() const { return id_; }
  // The exit code once the process has ended.
  std::optional<int> exitCode() const { return exitCode_; }
  const std::string& error() const { return error_; }

private:
  int id_ = 0;
  std::optional<int> exitCode_;
  std::string error_;
#ifdef _WIN32
  void* process_ = nullptr;
#endif
};

// The arguments a Windows program's C runtime makes of its command line (backslashes before a
// quote, doubled quotes inside quotes, blanks and tabs as separators). The first argument is
// split like the others.
std::vector<std::string> splitWindowsCommandLine(std::string_view commandLine);

struct ProcessEntry {
  std::string exeName;  // the executable's file name, without folder
  int id = 0;
};
// The running processes in the system's order; nothing when the list cannot be taken.
std::optional<std::vector<ProcessEntry>> processSnapshot();

}  // namespace platform
