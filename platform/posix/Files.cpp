/*
 * Filesystem helpers for POSIX paths joined with '/'. Failures come back as empty strings, nullopt
 * or false rather than exceptions, since the std::filesystem calls use their error_code forms.
 */
#include "../Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace platform {

std::string currentFolder() {
  std::error_code ec;
  auto p = fs::current_path(ec);
  return ec ? std::string() : p.string();
}

std::string ownModulePath() {
  std::error_code ec;
  // /proc/self/exe names the running executable; where it cannot be read the result is empty.
  auto p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string ownModuleFolder() {
  std::string path = ownModulePath();
  auto pos = path.find_last_of('/');
  // With no slash the answer is "."; for "/app" it is the empty text, since pos is 0.
  return pos == std::string::npos ? std::string(".") : path.substr(0, pos);
}

// Extra slashes at the join are dropped, so "a/" and "/b" give "a/b", while an empty folder gives
// "/b".
std::string joinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  while (!out.empty() && out.back() == '/') out.pop_back();
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  out += '/';
  out += name;
  return out;
}

// Any entry counts, folders included.
bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool folderExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) {
  // Regular files only: opening a FIFO or a device for reading can block for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // A file of exactly maxBytes is accepted; one byte more gives nullopt. EINTR is retried above.
    if (n < 0 || data.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

// The data goes to path plus ".tmp", which replaces any older file of that name. After fsync it is
// renamed over path, so readers find either the old or the whole new content.
bool writeFileAtomic(const std::string& path, std::string_view data) {
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  // close is checked too, because a write error can first show there; the temporary file is
  // removed on any failure.
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool copyFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool createFolders(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // The answer comes from folderExists, so a folder that already existed counts as success.
  return folderExists(path);
}

bool removeTree(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  return !ec;
}

std::optional<std::int64_t> freeSpace(const std::string& path) {
  // A file that does not exist yet is asked about through its folder.
  std::string where = path;
  struct statvfs fs {};
  // A missing path is walked up on ENOENT: "/a/b/c" tries "/a/b", then "/a", then "/". Any other
  // error gives nullopt.
  while (::statvfs(where.c_str(), &fs) != 0) {
    std::size_t slash = where.find_last_of('/');
    if (errno != ENOENT || slash == std::string::npos) return std::nullopt;
    where = slash == 0 ? "/" : where.substr(0, slash);
  }
  // f_bavail counts the blocks an unprivileged user may take; the product is clamped to INT64_MAX.
  unsigned long long bytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  return static_cast<std::int64_t>(std::min<unsigned long long>(bytes, INT64_MAX));
}

std::string tempFolder() {
  const char* t = std::getenv("TMPDIR");
  std::string dir = (t && *t) ? t : "/tmp";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::optional<std::string> makeTempFolder(std::string_view prefix) {
  std::string pattern = joinPath(tempFolder(), std::string(prefix) + "XXXXXX");
  // mkdtemp replaces the six X characters in place and creates the folder with mode 0700.
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return pattern;
}

}  // namespace platform

bool platform::markExecutable(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return false;
  // Only the owner's execute bit is added; the other mode bits are kept.
  return ::chmod(path.c_str(), st.st_mode | S_IXUSR) == 0;
}

std::vector<platform::FolderEntry> platform::listFolder(const std::string& path) {
  std::vector<FolderEntry> entries;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return entries;
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    struct stat st{};
    // lstat reports links as links without following them; entries whose lstat fails are skipped.
    if (::lstat(joinPath(path, name).c_str(), &st) != 0) continue;
    entries.push_back({name, S_ISDIR(st.st_mode), S_ISLNK(st.st_mode)});
  }
  ::closedir(dir);
  return entries;
}
