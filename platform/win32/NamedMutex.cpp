#include "../NamedMutex.h"

#include <windows.h>

#include "WinText.h"

namespace platform {

NamedMutex::NamedMutex(const std::string& name) {
  handle_ = CreateMutexW(nullptr, FALSE, win32::widen(name).c_str());
  if (!handle_) error_ = "CreateMutex failed, error " + std::to_string(GetLastError());
}

NamedMutex::~NamedMutex() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}

bool NamedMutex::valid() const { return handle_ != nullptr; }

void NamedMutex::lock() {
  local_.lock();
  if (!handle_) return;
  // WAIT_ABANDONED: the previous holder died holding it; the mutex is ours now all the same.
  WaitForSingleObject(static_cast<HANDLE>(handle_), INFINITE);
}

void NamedMutex::unlock() {
  if (handle_) ReleaseMutex(static_cast<HANDLE>(handle_));
  local_.unlock();
}

}  // namespace platform
