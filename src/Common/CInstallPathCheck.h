#pragma once
// The check of the install folder before an installation starts: room on the disks (moving the
// install path to the roomiest drive once), a folder that exists or can be made, and a note
// when Windows still has renames pending in that folder. Message boxes are the window's: the
// verdict's value is the kind of box it shows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CConfigure;
class CDiskSpaceCheck;
class CSingleUserLog;

enum class InstallPathVerdict {
  Proceed = 0,
  FolderUnusable = 4,  // the install folder cannot be made
  NoDiskSpace = 11,    // not enough room on the disks
};

struct InstallPathOutcome {
  InstallPathVerdict verdict = InstallPathVerdict::Proceed;
  std::string pathField;      // the path field's text, moved to another drive when that was tried
  std::string installFolder;  // the install folder made from it (empty when space failed)
};

class CInstallPathCheck {
public:
  static constexpr const char* kSessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
  static constexpr const char* kPendingRenameValue = "PendingFileRenameOperations";

  // installFolderOf: the install folder for a path field's text (the window's rule).
  CInstallPathCheck(const CDiskSpaceCheck& space, CSingleUserLog& events,
                    std::function<std::string(const std::string&)> installFolderOf);

  // Disk space is checked only for a configuration from the update service (the embedded one
  // carries no trustworthy size).
  InstallPathOutcome Check(const CConfigure& config, const std::string& pathField) const;

  // An entry of the list contains folder + separator (case-sensitive).
  static bool ListedForRename(const std::vector<std::string>& pendingRenames, const std::string& folder);

private:
  bool roomOnDisks(std::int64_t size, InstallPathOutcome& outcome) const;
  void notePendingRenames(const std::string& folder) const;

  const CDiskSpaceCheck& space_;
  CSingleUserLog& events_;
  std::function<std::string(const std::string&)> installFolderOf_;
};
