#pragma once
// Special folders and facts about paths that the install flow needs. Paths are UTF-8.
#include <optional>
#include <string>

namespace platform {

// The temporary folder in its long form, with a trailing separator (GetTempPathW +
// GetLongPathNameW); nothing when it cannot be had.
std::optional<std::string> longTempPath();
// The user's desktop folder (not created), without a trailing separator; Linux: $HOME/Desktop.
std::optional<std::string> desktopFolder();
// The 32-bit program files folder; Linux: a folder under $HOME where a user installs programs.
std::optional<std::string> programFilesFolder();
// True when path is a reparse point (Windows) or a symbolic link (Linux).
bool isReparsePoint(const std::string& path);
// Which volume a path lies on, as the flow compares them: on Windows the first two characters
// of the path ("C:"); on Linux the device of the nearest existing ancestor, as text.
std::string volumeKey(const std::string& path);

}  // namespace platform
