#pragma once
// Keeps a file's bytes fixed between checking it and running it.
// Windows: the file is open with read sharing only, so nobody can write, rename or delete it
// while held. Linux cannot keep writers out of a file. There the file stays open and runPath()
// names the open file itself (/proc/<our id>/fd/N, usable by a child we start too), so a file
// renamed into its place after the check is not the one that is read or run; and unchanged()
// compares its size and inode change time with those seen when the hold began, so that a
// write in place shows (except one of the same size within the file system's time-stamp
// granularity), and so does a rename over it or its deletion.
#include <cstdint>
#include <string>

namespace platform {

class FileHold {
public:
  FileHold() = default;
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;
  ~FileHold();

  // False when the file cannot be opened or is not a regular file (a reparse point or a
  // symbolic link is refused).
  bool hold(const std::string& path);
  void release();
  bool held() const;
  // The path to check and to run while held (the original path on Windows).
  const std::string& runPath() const { return runPath_; }
  // True while held and nobody can have written, renamed over or deleted the file since
  // hold() (always true on Windows while held).
  bool unchanged() const;

private:
  std::string runPath_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
  std::int64_t size_ = 0;
  std::int64_t changeSeconds_ = 0, changeNanoseconds_ = 0;
#endif
};

}  // namespace platform
