#include "../FileHold.h"

#include <windows.h>

#include "WinText.h"

namespace platform {

FileHold::~FileHold() { release(); }

bool FileHold::hold(const std::string& path) {
  release();
  // Read sharing only: no writer, no rename, no delete while we hold it. A reparse point is
  // opened as itself, so that it can be refused instead of followed.
  HANDLE h = CreateFileW(win32::widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & notPlain) ||
      GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return false;
  }
  handle_ = h;
  runPath_ = path;
  return true;
}

void FileHold::release() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
  runPath_.clear();
}

bool FileHold::held() const { return handle_ != nullptr; }

bool FileHold::unchanged() const { return held(); }

}  // namespace platform
