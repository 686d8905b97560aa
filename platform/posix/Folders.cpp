/*
 * Maps the installer's standard folders onto Linux: the temporary folder, and Desktop and
 * .local/opt under HOME. When HOME is unset or empty, those folders give nothing.
 */
#include "../Folders.h"

#include <sys/stat.h>

#include <cstdlib>

#include "../Files.h"

namespace platform {
namespace {

std::optional<std::string> homeFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::nullopt;
  return std::string(home);
}

}  // namespace

std::optional<std::string> longTempPath() {
  std::string dir = tempFolder();
  if (dir.empty()) return std::nullopt;
  // Callers get the folder with one trailing slash.
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::optional<std::string> desktopFolder() {
  auto home = homeFolder();
  if (!home) return std::nullopt;
  return joinPath(*home, "Desktop");
}

std::optional<std::string> programFilesFolder() {
  auto home = homeFolder();
  if (!home) return std::nullopt;
  return joinPath(joinPath(*home, ".local"), "opt");
}

// Only symbolic links count here.
bool isReparsePoint(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string volumeKey(const std::string& path) {
  // A folder that is still to be made lies on the volume of the nearest one that exists.
  std::string where = path.empty() ? std::string(".") : path;
  struct stat st {};
  for (;;) {
    // The device number as text identifies the volume. "/x/new/dir" tries "/x/new", then "/x",
    // until one exists; a relative path stops at ".", and if that cannot be stat'ed either the
    // answer is empty.
    if (::stat(where.c_str(), &st) == 0) return std::to_string(static_cast<unsigned long long>(st.st_dev));
    if (where == "/" || where == ".") return {};
    const std::size_t slash = where.find_last_of('/');
    where = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : where.substr(0, slash);
  }
}

}  // namespace platform
