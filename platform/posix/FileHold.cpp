#include "../FileHold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileHold::~FileHold() { release(); }

bool FileHold::hold(const std::string& path) {
  release();
  // O_NOFOLLOW: a symbolic link in the last place is refused rather than followed.
  // O_NONBLOCK: a FIFO put there is refused below instead of blocking the open.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = st.st_size;
  changeSeconds_ = st.st_ctim.tv_sec;
  changeNanoseconds_ = st.st_ctim.tv_nsec;
  runPath_ = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
  return true;
}

void FileHold::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  runPath_.clear();
}

bool FileHold::held() const { return fd_ >= 0; }

bool FileHold::unchanged() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
  return st.st_size == size_ && st.st_ctim.tv_sec == changeSeconds_ &&
         st.st_ctim.tv_nsec == changeNanoseconds_;
}

}  // namespace platform
