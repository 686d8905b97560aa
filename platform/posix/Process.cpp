#include "../Process.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {
namespace {

// File actions for the child: only standard input, output and error stay open, whatever a
// library of ours left without close-on-exec; then the working folder.
class SpawnActions {
public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  int prepare(const std::string& workingFolder) {
    if (int rc = ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3)) return rc;
    if (workingFolder.empty()) return 0;
    return ::posix_spawn_file_actions_addchdir_np(&actions_, workingFolder.c_str());
  }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
  posix_spawn_file_actions_t actions_;
};

int exitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool isDecimal(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

std::optional<std::string> readLink(const std::string& path) {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return std::nullopt;
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

// The executable's file name: the target of /proc/<pid>/exe when we may read it (a deleted
// file keeps its name), else the kernel's short command name.
std::string exeNameOf(const std::string& pidDir) {
  if (auto target = readLink(pidDir + "/exe")) {
    static const std::string deleted = " (deleted)";
    struct stat st;
    if (target->size() > deleted.size() && target->ends_with(deleted) &&
        ::stat(target->c_str(), &st) != 0) {
      target->resize(target->size() - deleted.size());
    }
    return target->substr(target->rfind('/') + 1);
  }
  std::string comm;
  if (FILE* f = std::fopen((pidDir + "/comm").c_str(), "re")) {
    char line[64] = {};
    if (std::fgets(line, sizeof line, f)) comm = line;
    std::fclose(f);
  }
  if (!comm.empty() && comm.back() == '\n') comm.pop_back();
  return comm;
}

}  // namespace

Process::~Process() = default;

bool Process::start(const std::string& application, const std::string& commandLine,
                     const std::string& workingFolder) {
  if (id_ > 0) return failStart("a process was already started");
  std::vector<std::string> args = splitWindowsCommandLine(commandLine);
  const std::string& path = application.empty() ? args.front() : application;
  if (path.empty()) return failStart("no program to start");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  SpawnActions actions;
  if (int rc = actions.prepare(workingFolder)) return failStart(std::strerror(rc));
  pid_t pid = -1;
  if (int rc = ::posix_spawn(&pid, path.c_str(), actions.get(), nullptr, argv.data(), environ)) {
    return failStart(path + ": " + std::strerror(rc));
  }
  id_ = static_cast<int>(pid);
  exitCode_.reset();
  error_.clear();
  return true;
}

Process::Wait Process::wait(std::chrono::milliseconds timeout) {
  if (exitCode_) return Wait::Ended;
  if (id_ <= 0) return Wait::Failed;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(id_, &status, WNOHANG);
    if (r == id_) {
      exitCode_ = exitCodeOf(status);
      return Wait::Ended;
    }
    if (r < 0 && errno != EINTR) {
      error_ = std::strerror(errno);
      return Wait::Failed;
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return Wait::TimedOut;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        deadline - now, std::chrono::milliseconds(10)));
  }
}

bool Process::terminate() {
  if (exitCode_) return true;
  if (id_ <= 0) return false;
  if (::kill(id_, SIGKILL) != 0 && errno != ESRCH) return false;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(id_, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != id_) return false;
  exitCode_ = exitCodeOf(status);
  return true;
}

bool endProcess(int id) { return id > 0 && ::kill(id, SIGKILL) == 0; }

std::optional<std::vector<ProcessEntry>> processSnapshot() {
  DIR* proc = ::opendir("/proc");
  if (!proc) return std::nullopt;
  std::vector<ProcessEntry> out;
  while (dirent* e = ::readdir(proc)) {
    if (!isDecimal(e->d_name)) continue;
    std::string dir = std::string("/proc/") + e->d_name;
    std::string name = exeNameOf(dir);
    if (name.empty()) continue;  // ended meanwhile
    out.push_back({std::move(name), std::atoi(e->d_name)});
  }
  ::closedir(proc);
  std::sort(out.begin(), out.end(), [](const ProcessEntry& a, const ProcessEntry& b) { return a.id < b.id; });
  return out;
}

}  // namespace platform
