/*
 * Wraps one file handle opened for reading and writing with every sharing mode, and supports
 * positional writes, resizing and flushing. Helper functions query a path without keeping it open.
 * open and close replace and release the handle, and writeAt adds each call's written count to
 * written_.
 */
#include "../SharedFile.h"

#include <windows.h>

#include "WinText.h"

namespace platform {

SharedFile::~SharedFile() { close(); }

bool SharedFile::open(const std::string& path) {
  close();
  // OPEN_ALWAYS creates the file when it is missing; the sharing flags let other handles read,
  // write or delete it meanwhile.
  HANDLE h = CreateFileW(win32::widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  handle_ = h;
  return true;
}

void SharedFile::close() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

bool SharedFile::isOpen() const { return handle_ != nullptr; }

bool SharedFile::setLength(std::int64_t length) {
  if (!handle_ || length < 0) return false;
  FILE_END_OF_FILE_INFO info{};
  info.EndOfFile.QuadPart = length;
  return SetFileInformationByHandle(static_cast<HANDLE>(handle_), FileEndOfFileInfo, &info,
                                    sizeof(info)) != 0;
}

std::size_t SharedFile::writeAt(const void* data, std::size_t size, std::int64_t offset) {
  if (!handle_ || offset < 0) return 0;
  const char* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED ov{};
    std::int64_t at = offset + static_cast<std::int64_t>(done);
    // Each write names its 64-bit position in the OVERLAPPED offsets, so writes do not depend on a
    // shared file pointer.
    ov.Offset = static_cast<DWORD>(at & 0xffffffffu);
    ov.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(at) >> 32);
    // Writes go in pieces of at most 0x40000000 bytes (1 GiB) to fit a DWORD. A failed or
    // zero-byte write ends the loop, and the partial count is returned.
    DWORD chunk = static_cast<DWORD>(size - done > 0x40000000u ? 0x40000000u : size - done);
    DWORD written = 0;
    if (!WriteFile(static_cast<HANDLE>(handle_), p + done, chunk, &written, &ov) || written == 0)
      break;
    done += written;
  }
  written_ += static_cast<std::int64_t>(done);
  return done;
}

bool SharedFile::flush() {
  return handle_ && FlushFileBuffers(static_cast<HANDLE>(handle_)) != 0;
}

void SharedFile::startFlush() {}

std::int64_t fileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(win32::widen(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  // Directories give -1, the same as paths that cannot be queried.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool canRead(const std::string& path) {
  HANDLE h = CreateFileW(win32::widen(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

}  // namespace platform
