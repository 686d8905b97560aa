#include "../Folders.h"

#include <windows.h>

#include <string_view>

#include "SystemLibrary.h"
#include "WinText.h"

namespace platform {
namespace {

using win32::narrow;
using win32::widen;

constexpr int kCsidlDesktopDirectory = 0x0010;
constexpr int kCsidlProgramFiles = 0x0026;  // a 32-bit process gets the 32-bit folder

// The long form of a path; the path as given when there is none (it may not exist yet).
std::wstring longForm(const std::wstring& path) {
  const DWORD needed = GetLongPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return path;
  std::wstring out(needed, L'\0');
  const DWORD got = GetLongPathNameW(path.c_str(), out.data(), needed);
  if (got == 0 || got >= needed) return path;
  out.resize(got);
  return out;
}

// shell32 is loaded on first use from the system folder, never from beside the executable.
std::optional<std::string> shellFolder(int csidl) {
  using Fn = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
  static HMODULE shell = win32::SystemLibrary::load(L"shell32.dll");
  if (!shell) return std::nullopt;
  auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetFolderPathW")));
  wchar_t buffer[MAX_PATH + 1] = {};
  if (!fn || fn(nullptr, csidl, nullptr, 0, buffer) != S_OK || buffer[0] == L'\0') return std::nullopt;
  std::wstring path = longForm(buffer);
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return narrow(path);
}

}  // namespace

std::optional<std::string> longTempPath() {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, buffer);
  if (n == 0 || n >= MAX_PATH) return std::nullopt;
  std::wstring path = longForm(std::wstring(buffer, n));
  if (path.empty() || path.back() != L'\\') path += L'\\';
  return narrow(path);
}

std::optional<std::string> desktopFolder() { return shellFolder(kCsidlDesktopDirectory); }

std::optional<std::string> programFilesFolder() { return shellFolder(kCsidlProgramFiles); }

bool isReparsePoint(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::string volumeKey(const std::string& path) {
  const std::wstring wide = widen(path);
  return narrow(std::wstring_view(wide).substr(0, 2));
}

}  // namespace platform
