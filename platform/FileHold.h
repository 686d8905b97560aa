#pragma once
// Keeps a file's bytes fixed between checking it and running it. Windows: the file is open with
// read sharing only, so nobody can write, rename or delete it while held. Linux: the file stays
// open and runPath() names the open file itself (/proc/self/fd/N), so a file put in its place
// after the check is not the one that runs.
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

private:
  std::string runPath_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace platform
