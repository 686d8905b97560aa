/*
 * Runs one child program through posix_spawn and collects its exit code. start is refused while a
 * child is held. wait polls for it, and kill ends and reaps it. Either one stores the code and
 * clears pid_, after which wait returns the stored code.
 */
#include "../ChildProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace platform {

ChildProcess::~ChildProcess() {
  if (running()) kill();
}

bool ChildProcess::start(const std::string& exe, const std::vector<std::string>& args) {
  // The strings in all must outlive posix_spawn, because argv points into them; exe is not looked
  // up in PATH.
  if (pid_ > 0) return false;
  std::vector<std::string> all{exe};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  pid_ = pid;
  exitCode_.reset();
  return true;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  if (exitCode_ || pid_ <= 0) return exitCode_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // A child ended by a signal reports 128 plus the signal number, so SIGTERM (15) gives 143.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pid_ = -1;
      return exitCode_;
    }
    // A failing waitpid gives nullopt but keeps pid_, so running() stays true.
    if (r < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ChildProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  exitCode_ = 128 + SIGKILL;
  pid_ = -1;
}

bool ChildProcess::running() const { return pid_ > 0; }

int currentProcessId() { return static_cast<int>(::getpid()); }

}  // namespace platform
