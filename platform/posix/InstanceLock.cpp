#include "../InstanceLock.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "LockFile.h"

namespace platform {

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Result InstanceLock::create(const std::string& name) {
  release();
  error_.clear();
  fd_ = posix::LockFile::open(name + ".lock", error_);
  if (fd_ < 0) return Result::Failed;
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return Result::Acquired;
  if (errno == EWOULDBLOCK) return Result::AlreadyHeld;
  error_ = std::string("flock: ") + std::strerror(errno);
  return Result::Failed;
}

void InstanceLock::release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the last descriptor drops the flock
    fd_ = -1;
  }
}

}  // namespace platform
