#include "../Shell.h"
#include "../Process.h"
#include "../ShellBackend.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include <easylogging++.h>

extern char** environ;

namespace platform {
namespace {

// xdg-open from the search path, without a shell, with only the standard descriptors; reaped
// by a thread of its own, as a browser it starts may keep it waiting.
bool xdgOpen(const std::string& target) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::string program = "xdg-open";
  std::string arg = target;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    LOG(INFO) << " Shell open of " << target << " failed, xdg-open: " << std::strerror(rc);
    return false;
  }
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

std::string pathAfterComma(const std::string& parameters) {
  auto comma = parameters.find(',');
  std::string path = comma == std::string::npos ? parameters : parameters.substr(comma + 1);
  auto first = path.find_first_not_of(" \t");
  auto last = path.find_last_not_of(" \t");
  path = first == std::string::npos ? std::string() : path.substr(first, last - first + 1);
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  return path;
}

}  // namespace

namespace shell_backend {

bool openWebUrl(const std::string& url) { return xdgOpen(url); }

}  // namespace shell_backend

bool shellOpenPath(const std::string& path) {
  if (path.empty()) return false;
  return xdgOpen(path);
}

bool startAsDesktopUser(const std::string& programPath) {
  Process process;
  return process.start(programPath, "\"" + programPath + "\"");
}

bool openFileManager(const std::string& parameters) {
  std::string path = pathAfterComma(parameters);
  if (path.empty()) {
    LOG(INFO) << " File manager not opened, no path in: " << parameters;
    return false;
  }
  return xdgOpen(path);
}

}  // namespace platform
