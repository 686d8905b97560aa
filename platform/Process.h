#pragma once
// Processes started from a raw command line, as a Windows program gets it, and the list of
// running executables. Windows: CreateProcessW with the text unchanged and no handle
// inheritance. Linux: the same text reaches the child without a shell, split into arguments by
// the rules a Windows child applies to its own command line (splitWindowsCommandLine), with no
// descriptor of ours open in it except standard input, output and error.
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
  // Lets go of the process; never ends it. On Linux a child that was never waited for to its
  // end stays a zombie until this process exits.
  ~Process();

  // Starts `application` with `commandLine` exactly as given (on Windows it is the whole
  // command line the child sees; it conventionally starts with a blank when the caller omits
  // the program name). An empty `application` takes the program from the command line's first
  // argument (on Windows with the system's own search). `workingFolder` empty keeps ours.
  // False, with error() saying why, when nothing was started.
  bool start(const std::string& application, const std::string& commandLine,
             const std::string& workingFolder = {});

  enum class Wait { Ended, TimedOut, Failed };
  // Waits up to `timeout` for the process to end. Failed when no process was started.
  Wait wait(std::chrono::milliseconds timeout);
  // Ends the process at once; true when it has ended (it is reaped, exitCode() is set).
  bool terminate();
  int id() const { return id_; }
  // The exit code once the process has ended (128 + the signal for a Linux child that a
  // signal ended).
  std::optional<int> exitCode() const { return exitCode_; }
  const std::string& error() const { return error_; }

private:
  bool failStart(const std::string& why);

  int id_ = 0;
  std::optional<int> exitCode_;
  std::string error_;
#ifdef _WIN32
  void* process_ = nullptr;
#endif
};

// The arguments a Windows program's C runtime makes of its command line. The first one is the
// program name: quotes only group, backslashes are plain, and a leading blank makes it empty.
// The others: blanks and tabs separate, 2n backslashes before a quote give n and the quote
// opens or closes a quoted part, 2n+1 give n and a literal quote, a doubled quote inside a
// quoted part is a literal quote, and backslashes not before a quote are plain.
std::vector<std::string> splitWindowsCommandLine(std::string_view commandLine);

struct ProcessEntry {
  std::string exeName;  // the executable's file name, without folder
  int id = 0;
};
// The running processes in the system's order; nothing when the list cannot be taken.
std::optional<std::vector<ProcessEntry>> processSnapshot();

// Ends the process with this id at once, whoever started it (SIGKILL / TerminateProcess).
// False when there is no such process or it may not be ended. It is not waited for.
bool endProcess(int id);

}  // namespace platform
