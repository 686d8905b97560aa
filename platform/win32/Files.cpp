/*
 * Windows file-system helpers that take and return UTF-8 paths, converted to UTF-16 at each call
 * with widen and narrow. Paths are joined with backslashes, and folder results drop trailing
 * separators except at a drive root. Writing goes through a temporary sibling file that replaces
 * the target only after all data is written and flushed. Folder creation and removal recurse
 * through parents or children and judge success by what exists afterwards.
 */
#include "../Files.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "WinText.h"

namespace platform {

using win32::narrow;
using win32::widen;

std::string currentFolder() {
  // The first call returns the needed size including the terminating null; the second returns the
  // length without it.
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {};
  std::wstring buf(n, L'\0');
  const DWORD got = GetCurrentDirectoryW(n, buf.data());
  // A result not smaller than the buffer means the folder changed between the calls and needed
  // more room; that case gives an empty string.
  if (got == 0 || got >= n) return {};
  buf.resize(got);
  while (buf.size() > 3 && buf.back() == L'\\') buf.pop_back();
  return narrow(buf);
}

std::string ownModulePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    // A count equal to the buffer size means the path was cut off, so the buffer doubles, 260 to
    // 520 and so on, until the whole path fits.
    if (n < buf.size()) {
      buf.resize(n);
      return narrow(buf);
    }
    buf.resize(buf.size() * 2);
  }
}

std::string ownModuleFolder() {
  std::string path = ownModulePath();
  auto pos = path.find_last_of("\\/");
  // "C:\app\setup.exe" gives "C:\app"; a path with no separator gives ".".
  return pos == std::string::npos ? std::string(".") : path.substr(0, pos);
}

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  while (!out.empty() && (out.back() == '\\' || out.back() == '/')) out.pop_back();
  while (!name.empty() && (name.front() == '\\' || name.front() == '/')) name.remove_prefix(1);
  // Exactly one backslash separates the parts: ("C:\a\", "/b") gives "C:\a\b", and an empty folder
  // gives "\b".
  out += '\\';
  out += name;
  return out;
}

bool fileExists(const std::string& path) {
  // True for folders as well as files.
  return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool folderExists(const std::string& path) {
  DWORD a = GetFileAttributesW(widen(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) {
  // Other handles may keep writing to the file while this one reads.
  HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string data;
  char buf[65536];
  bool ok = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    data.append(buf, got);
    // Exceeding maxBytes gives no value at all, not a truncated result; exactly maxBytes is
    // accepted. Up to one buffer past the limit is read before stopping.
    if (data.size() > maxBytes) {
      ok = false;
      break;
    }
  }
  CloseHandle(h);
  if (!ok) return std::nullopt;
  return data;
}

bool writeFileAtomic(const std::string& path, std::string_view data) {
  std::wstring target = widen(path);
  std::wstring tmp = target + L".tmp";
  // No sharing while writing, and CREATE_ALWAYS replaces any .tmp file left by an earlier run.
  HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  const char* p = data.data();
  std::size_t left = data.size();
  while (ok && left > 0) {
    // WriteFile takes a DWORD count, so large data goes out in pieces of at most 1 GiB.
    DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD wrote = 0;
    ok = WriteFile(h, p, chunk, &wrote, nullptr) && wrote == chunk;
    p += wrote;
    left -= wrote;
  }
  // Flush and close are evaluated before ok, so both run even after a failed write; the flush puts
  // the data on disk before the rename can expose it.
  ok = FlushFileBuffers(h) && ok;
  ok = CloseHandle(h) && ok;
  if (ok) ok = MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  // On any failure the temporary file is removed and the target keeps its previous content.
  if (!ok) DeleteFileW(tmp.c_str());
  return ok;
}

bool copyFile(const std::string& from, const std::string& to) {
  // FALSE lets an existing destination be overwritten.
  return CopyFileW(widen(from).c_str(), widen(to).c_str(), FALSE) != 0;
}

bool removeFile(const std::string& path) { return DeleteFileW(widen(path).c_str()) != 0; }

bool createFolders(const std::string& path) {
  // An empty path gives false; an existing folder gives true at once.
  if (path.empty() || folderExists(path)) return !path.empty();
  auto pos = path.find_last_of("\\/");
  // pos > 0 avoids recursing with an empty parent for a path like "\x". Parent results are not
  // checked; the final existence test decides.
  if (pos != std::string::npos && pos > 0) createFolders(path.substr(0, pos));
  CreateDirectoryW(widen(path).c_str(), nullptr);
  // Success is judged by existence, so a folder created meanwhile by another process also counts.
  return folderExists(path);
}

bool removeTree(const std::string& path) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(widen(joinPath(path, "*")).c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      std::string child = joinPath(path, narrow(name));
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Children go first, depth first; their failures are not reported directly but leave the
        // final RemoveDirectoryW failing.
        removeTree(child);
      } else {
        // Read-only files cannot be deleted, so their attributes are reset first.
        SetFileAttributesW(widen(child).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(widen(child).c_str());
      }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  // A folder that is gone, or never existed, counts as removed.
  return RemoveDirectoryW(widen(path).c_str()) != 0 || !folderExists(path);
}

std::optional<std::int64_t> freeSpace(const std::string& path) {
  // A file (or one that does not exist yet) is asked about through the folders above it.
  std::string where = path;
  ULARGE_INTEGER available{};
  for (;;) {
    // Values above INT64_MAX are clamped to fit the signed result.
    if (GetDiskFreeSpaceExW(widen(where).c_str(), &available, nullptr, nullptr))
      return static_cast<std::int64_t>(std::min<unsigned long long>(available.QuadPart, INT64_MAX));
    if (!where.empty() && (where.back() == '\\' || where.back() == '/')) where.pop_back();
    std::size_t slash = where.find_last_of("\\/");
    // Example: "C:\new\file.txt" fails, becomes "C:\new\", then "C:\", which succeeds. From a
    // failing "C:\" the next step leaves "C:", which has no separator and gives no value.
    if (slash == std::string::npos) return std::nullopt;
    where.resize(slash + 1);  // "C:\\" is how the root is named
  }
}

std::string tempFolder() {
  wchar_t buf[MAX_PATH + 1];
  // GetTempPathW ends its result with a backslash, which the loop below trims; a failed call falls
  // back to ".".
  DWORD n = GetTempPathW(MAX_PATH + 1, buf);
  std::string dir = n ? narrow(std::wstring_view(buf, n)) : std::string(".");
  while (dir.size() > 3 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  return dir;
}

std::optional<std::string> makeTempFolder(std::string_view prefix) {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Up to 100 names, the prefix followed by a random number of up to nine digits, are tried.
    std::string dir = joinPath(tempFolder(), std::string(prefix) + std::to_string(rd() % 1000000000u));
    // CreateDirectoryW fails on an existing name, so a returned folder was created by this call.
    if (CreateDirectoryW(widen(dir).c_str(), nullptr)) return dir;
  }
  return std::nullopt;
}

}  // namespace platform

// Windows has no execute bit to set, so this only reports whether the path exists.
bool platform::markExecutable(const std::string& path) { return fileExists(path); }

std::vector<platform::FolderEntry> platform::listFolder(const std::string& path) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW data;
  // "*.*" matches every name here, including names without a dot; a missing folder gives an empty
  // list.
  HANDLE find = FindFirstFileW(win32::widen(joinPath(path, "*.*")).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::string name = win32::narrow(data.cFileName);
    if (name == "." || name == "..") continue;
    entries.push_back({name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return entries;
}
