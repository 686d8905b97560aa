#pragma once
// Files and folders. Paths are UTF-8; the Windows backend converts at the call site.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The process's current directory, without a trailing separator ("" when unknown).
std::string currentFolder();
// Full path of the running executable.
std::string ownModulePath();
// Folder of the running executable, without a trailing separator.
std::string ownModuleFolder();
// folder + separator + name, with exactly one separator between them.
std::string joinPath(std::string_view folder, std::string_view name);
// The last path component (after the last separator of either kind).
std::string fileNameOf(std::string_view path);

bool fileExists(const std::string& path);

struct FolderEntry {
  std::string name;
  bool folder = false;
  bool reparsePoint = false;  // a symbolic link or junction: may lead anywhere
};
// The entries of a folder in the system's order, without "." and ".."; empty when it cannot
// be read.
std::vector<FolderEntry> listFolder(const std::string& path);
bool folderExists(const std::string& path);
// The whole file, or nothing when it cannot be read or is larger than maxBytes.
std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes);
// Writes through a temporary name and renames, so readers never see half a file.
bool writeFileAtomic(const std::string& path, std::string_view data);
bool copyFile(const std::string& from, const std::string& to);
bool removeFile(const std::string& path);
// Lets the owner run a downloaded program (Linux creates files without the right; Windows needs
// none).
bool markExecutable(const std::string& path);
bool createFolders(const std::string& path);
// Removes a folder and everything below it.
bool removeTree(const std::string& path);
// Bytes this user may still write on the volume that holds path (a file, or the folder a file
// is to go in); nothing when the volume cannot be asked.
std::optional<std::int64_t> freeSpace(const std::string& path);
// The system's folder for temporary files, without a trailing separator.
std::string tempFolder();
// A new, empty, uniquely named folder under tempFolder().
std::optional<std::string> makeTempFolder(std::string_view prefix);

}  // namespace platform
