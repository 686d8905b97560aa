#include "../InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "../Files.h"

namespace platform {

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Result InstanceLock::create(const std::string& name) {
  release();
  // Names never hold separators here; refuse one that does rather than leave the folder.
  if (name.empty() || name.find('/') != std::string::npos) return Result::Failed;
  std::string path = joinPath(tempFolder(), name + ".lock");
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd_ < 0) return Result::Failed;
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return Result::Acquired;
  return errno == EWOULDBLOCK ? Result::AlreadyHeld : Result::Failed;
}

void InstanceLock::release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the last descriptor drops the flock
    fd_ = -1;
  }
}

}  // namespace platform
