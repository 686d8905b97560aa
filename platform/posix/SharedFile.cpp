#include "../SharedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

SharedFile::~SharedFile() { close(); }

bool SharedFile::open(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

void SharedFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool SharedFile::isOpen() const { return fd_ >= 0; }

bool SharedFile::setLength(std::int64_t length) {
  if (fd_ < 0 || length < 0) return false;
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return false;
  // Reserve the blocks now, so that a full disk shows here and not halfway through. File
  // systems without the call keep the sparse length.
  if (length > 0 && ::fallocate(fd_, 0, 0, static_cast<off_t>(length)) != 0)
    return errno != ENOSPC && errno != EDQUOT;
  return true;
}

std::size_t SharedFile::writeAt(const void* data, std::size_t size, std::int64_t offset) {
  if (fd_ < 0 || offset < 0) return 0;
  const char* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd_, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  written_ += static_cast<std::int64_t>(done);
  return done;
}

bool SharedFile::flush() {
  if (fd_ < 0) return false;
  int r;
  do r = ::fdatasync(fd_);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

void SharedFile::startFlush() {
#ifdef __linux__
  if (fd_ >= 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

std::int64_t fileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool canRead(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

}  // namespace platform
