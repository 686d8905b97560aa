#pragma once
// A mutex shared by name between all threads and processes of the machine. A holder that dies
// never blocks the others: on Linux the kernel drops the flock with the process, on Windows an
// abandoned mutex counts as acquired.
#include <mutex>
#include <string>

namespace platform {

class NamedMutex {
public:
  explicit NamedMutex(const std::string& name);
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;
  ~NamedMutex();

  bool valid() const;
  // Why the mutex could not be opened (empty while valid()).
  const std::string& error() const { return error_; }
  void lock();
  void unlock();

private:
  // Threads of this process queue here first: a flock is held per open file, not per thread.
  std::mutex local_;
  std::string error_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace platform
