#include "LockFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "../Files.h"

namespace platform::posix {
namespace {

std::string describe(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

std::string fallbackFolder() {
  return joinPath(tempFolder(), "installer-" + std::to_string(::geteuid()));
}

}  // namespace

int LockFile::openPrivateFolder(const std::string& path, std::string& error) {
  // O_NOFOLLOW refuses a symbolic link in the last component; the checks run on what was
  // opened, so the folder cannot be swapped between check and use.
  int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) {
    error = describe("cannot open folder", path, errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(dir, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
    error = "folder " + path + " belongs to another user or others may write it";
    ::close(dir);
    return -1;
  }
  return dir;
}

int LockFile::openFolder(std::string& path, std::string& error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    std::string ignored;
    int dir = openPrivateFolder(runtime, ignored);
    if (dir >= 0) {
      path = runtime;
      return dir;
    }
  }
  path = fallbackFolder();
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = describe("cannot create folder", path, errno);
    return -1;
  }
  return openPrivateFolder(path, error);
}

std::string LockFile::folder(std::string& error) {
  std::string path;
  int dir = openFolder(path, error);
  if (dir < 0) return {};
  ::close(dir);
  return path;
}

int LockFile::open(const std::string& name, std::string& error) {
  // Names never hold separators here; refuse one that does rather than leave the folder.
  if (name.empty() || name.find('/') != std::string::npos) {
    error = "bad lock name \"" + name + "\"";
    return -1;
  }
  std::string path;
  int dir = openFolder(path, error);
  if (dir < 0) return -1;
  int fd = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) error = describe("cannot open lock file", joinPath(path, name), errno);
  ::close(dir);
  return fd;
}

}  // namespace platform::posix
