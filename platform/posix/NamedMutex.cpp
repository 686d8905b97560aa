#include "../NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "../Files.h"

namespace platform {

NamedMutex::NamedMutex(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return;
  std::string path = joinPath(tempFolder(), name + ".mutex");
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
}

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
