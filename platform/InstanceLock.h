#pragma once
// A named lock that marks one running instance. On Windows a named mutex; on Linux an flock on a
// file named after the lock in a folder of this user's own, which the kernel releases when the
// holder dies.
#include <string>

namespace platform {

class InstanceLock {
public:
  enum class Result { Acquired, AlreadyHeld, Failed };

  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Creates the lock held by this process. AlreadyHeld means a live process holds it already;
  // the Windows handle is kept open in that case too, as with CreateMutex.
  Result create(const std::string& name);
  // Gives the lock up and closes it.
  void release();
  // Why the last create() failed.
  const std::string& error() const { return error_; }

private:
  std::string error_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace platform
