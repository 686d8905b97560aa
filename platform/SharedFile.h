#pragma once
// A file that several threads write at their own offsets. Writes are positional (pwrite /
// overlapped WriteFile), so no shared file position and no user-space buffer sits between a
// write call and the kernel: once writeAt returns, another process can read the bytes.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class SharedFile {
public:
  SharedFile() = default;
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  ~SharedFile();

  // Opens for reading and writing; keeps the content of an existing file, creates a missing one.
  bool open(const std::string& path);
  void close();
  bool isOpen() const;
  // Sets the file's length (sparse where the file system allows it).
  bool setLength(std::int64_t length);
  // Writes all of size bytes at offset; returns the number written (less on an error).
  std::size_t writeAt(const void* data, std::size_t size, std::int64_t offset);
  // Puts the data written so far on the storage device (fdatasync / FlushFileBuffers); true
  // when it is there.
  bool flush();
  // Starts putting the data written so far on the device without waiting for it, so that a
  // later flush has little left to do (nothing where the system offers no such call).
  void startFlush();
  // Bytes written through writeAt so far.
  std::int64_t bytesWritten() const { return written_.load(); }

private:
  std::atomic<std::int64_t> written_{0};
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// Size of a file in bytes, -1 when it cannot be read.
std::int64_t fileSize(const std::string& path);
// Whether the file can be opened for reading.
bool canRead(const std::string& path);

}  // namespace platform
