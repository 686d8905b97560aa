/*
 * Check runs its steps in order: disk room through CDiskSpaceCheck for some configurations, then
 * making and testing the install folder, then a note about pending renames. The install folder is
 * always derived from the possibly moved path field through installFolderOf_, so a move to the
 * roomiest drive carries into the folder that is made.
 */
#include "CInstallPathCheck.h"

#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Target.h"
#include "src/CConfigure/CConfigure.h"
#include "src/Common/CDiskSpaceCheck.h"
#include "src/FlowVocabulary.h"
#include "src/SingleUserLog.h"

CInstallPathCheck::CInstallPathCheck(const CDiskSpaceCheck& space, CSingleUserLog& events,
                                     std::function<std::string(const std::string&)> installFolderOf)
    : space_(space), events_(events), installFolderOf_(std::move(installFolderOf)) {}

bool CInstallPathCheck::ListedForRename(const std::vector<std::string>& pendingRenames,
                                        const std::string& folder) {
  // The separator makes "C:\App" match paths inside that folder but not "C:\App2\x". The match may
  // sit anywhere in an entry.
  const std::string inside = folder + platform::kPathSeparator;
  for (const auto& entry : pendingRenames)
    if (entry.find(inside) != std::string::npos) return true;
  return false;
}

bool CInstallPathCheck::roomOnDisks(std::int64_t size, InstallPathOutcome& outcome) const {
  std::uint64_t free = 0;
  int result = space_.EnoughFreeSpace(true, size, free, installFolderOf_(outcome.pathField));
  // A temporary drive that is too small is not retried, since moving the install path does not
  // change that drive.
  if (result == CDiskSpaceCheck::kInstallDriveTooSmall) {
    // One more chance on the drive with the most room.
    outcome.pathField = space_.MovedToRoomiestDrive(outcome.pathField);
    result = space_.EnoughFreeSpace(true, size, free, installFolderOf_(outcome.pathField));
    // The temporary-drive failure logs its own events inside EnoughFreeSpace; only the
    // install-drive failure is logged here.
    if (result == CDiskSpaceCheck::kInstallDriveTooSmall) {
      events_.AddUserLog(flow::category::kOther, flow::error::kFlowError, flow::error::kNoDiskSpace, false);
      const std::string label = flow::measure::kNoEnoughSpaceInstallPrefix + std::to_string(free);
      events_.AddUserLog(flow::category::kOther, flow::measure::kNoEnoughSpace, label.c_str(), false);
    }
  }
  return result == CDiskSpaceCheck::kEnough;
}

void CInstallPathCheck::notePendingRenames(const std::string& folder) const {
  // Files of an earlier installation there are replaced only at the next restart.
  const auto pending = platform::readRegistryMultiText(platform::RegistryRoot::LocalMachine,
                                                       kSessionManagerKey, kPendingRenameValue);
  if (pending && ListedForRename(*pending, folder))
    events_.AddUserLog(flow::category::kOther, flow::measure::kProcessNeedRestartSign, "", false);
}

InstallPathOutcome CInstallPathCheck::Check(const CConfigure& config, const std::string& pathField) const {
  InstallPathOutcome outcome;
  outcome.pathField = pathField;
  // Only loadState 2 with loadSource 1 is checked for space; other configurations go straight to
  // the folder.
  if (config.loadState == 2 && config.loadSource == 1 && !roomOnDisks(config.Filesize, outcome)) {
    outcome.verdict = InstallPathVerdict::NoDiskSpace;
    return outcome;
  }
  outcome.installFolder = installFolderOf_(outcome.pathField);
  // Made first and tested after, so a failure to create shows as a missing folder.
  platform::createFolders(outcome.installFolder);
  if (!platform::folderExists(outcome.installFolder)) {
    events_.AddUserLog(flow::category::kOther, flow::error::kFlowError,
                       flow::error::kInstallFolderUnusable, false);
    outcome.verdict = InstallPathVerdict::FolderUnusable;
    return outcome;
  }
  // The verdict stays Proceed here; the rename note only adds an event.
  notePendingRenames(outcome.installFolder);
  return outcome;
}
