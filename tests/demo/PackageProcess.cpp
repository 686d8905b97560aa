/*
 * Starts a demo package as a child process with its command line as raw text, waits for it with a
 * timeout and can kill it. On Windows the object holds the process handle; elsewhere it holds the
 * spawned pid. Once an exit code is known it is kept in exitCode_, so later calls to wait return
 * it at once and kill does nothing. The destructor calls kill, so a process still running when the
 * object goes out of scope is ended and reaped.
 */
#include "PackageProcess.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;
#endif

#ifdef _WIN32
namespace {

// Two passes: the first sizes the output, the second fills it. Empty or invalid UTF-8 yields an
// empty string.
std::wstring widen(const std::string& text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

}  // namespace

PackageProcess::~PackageProcess() {
  kill();
  if (process_) CloseHandle(static_cast<HANDLE>(process_));
}

// CreateProcessW may write into its command line, so the text is copied into a writable buffer
// with a terminator. The thread handle is closed at once; only the process handle is kept.
bool PackageProcess::start(const std::string& exe, const std::string& rawCommandLine) {
  std::wstring app = widen(exe);
  std::wstring text = widen(rawCommandLine);
  std::vector<wchar_t> buffer(text.begin(), text.end());
  buffer.push_back(L'\0');
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(app.c_str(), buffer.data(), nullptr, nullptr, FALSE,
                      CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &si, &pi)) {
    return false;
  }
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  return true;
}

// Any wait result other than signaled, a failed wait included, returns nullopt and caches nothing.
std::optional<int> PackageProcess::wait(std::chrono::milliseconds timeout) {
  if (exitCode_ || !process_) return exitCode_;
  if (WaitForSingleObject(static_cast<HANDLE>(process_), static_cast<DWORD>(timeout.count())) !=
      WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(static_cast<HANDLE>(process_), &code);
  exitCode_ = static_cast<int>(code);
  return exitCode_;
}

void PackageProcess::kill() {
  if (!process_ || exitCode_) return;
  // 137 equals 128 + SIGKILL, the code the POSIX branch records, so callers see the same value on
  // both platforms. Waiting afterwards makes sure the process has ended before the code is set.
  TerminateProcess(static_cast<HANDLE>(process_), 137);
  WaitForSingleObject(static_cast<HANDLE>(process_), INFINITE);
  exitCode_ = 137;
}

#else

PackageProcess::~PackageProcess() { kill(); }

// The whole raw text is one argument after the program path. posix_spawn returns an error number,
// so any non-zero result is a failure.
bool PackageProcess::start(const std::string& exe, const std::string& rawCommandLine) {
  std::string program = exe;
  std::string text = rawCommandLine;
  char* argv[] = {program.data(), text.data(), nullptr};
  pid_t pid = -1;
  if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  pid_ = pid;
  return true;
}

// Polls waitpid without blocking every 10 ms until the deadline. A death by signal maps to 128 +
// the signal number, and a waitpid error returns nullopt.
std::optional<int> PackageProcess::wait(std::chrono::milliseconds timeout) {
  if (exitCode_ || pid_ <= 0) return exitCode_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
    if (r < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The blocking waitpid reaps the child so no zombie is left behind.
void PackageProcess::kill() {
  if (pid_ <= 0 || exitCode_) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  exitCode_ = 128 + SIGKILL;
}

#endif
