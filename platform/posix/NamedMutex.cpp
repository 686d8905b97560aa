#include "../NamedMutex.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "LockFile.h"

namespace platform {

NamedMutex::NamedMutex(const std::string& name) { fd_ = posix::LockFile::open(name + ".mutex", error_); }

NamedMutex::~NamedMutex() {
  if (fd_ >= 0) ::close(fd_);
}

bool NamedMutex::valid() const { return fd_ >= 0; }

void NamedMutex::lock() {
  local_.lock();
  if (fd_ < 0) return;  // without the file the lock still serialises this process
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

void NamedMutex::unlock() {
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
  local_.unlock();
}

}  // namespace platform
