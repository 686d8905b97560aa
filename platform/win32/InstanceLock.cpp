#include "../InstanceLock.h"

#include <windows.h>

#include "WinText.h"

namespace platform {

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Result InstanceLock::create(const std::string& name) {
  release();
  error_.clear();
  HANDLE h = CreateMutexW(nullptr, TRUE, win32::widen(name).c_str());
  if (!h) {
    error_ = "CreateMutex failed, error " + std::to_string(GetLastError());
    return Result::Failed;
  }
  handle_ = h;
  // A mutex whose holder died is destroyed with the holder's last handle, so "already exists"
  // always means a live holder.
  return GetLastError() == ERROR_ALREADY_EXISTS ? Result::AlreadyHeld : Result::Acquired;
}

void InstanceLock::release() {
  if (handle_) {
    ReleaseMutex(static_cast<HANDLE>(handle_));
    CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
  }
}

}  // namespace platform
