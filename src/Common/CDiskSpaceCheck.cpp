#include "CDiskSpaceCheck.h"

#include <easylogging++.h>

#include <limits>

#include "src/Common/IVolumeSpace.h"
#include "src/FlowVocabulary.h"
#include "src/FuntionImpl/SystemFacts.h"
#include "src/SingleUserLog.h"

namespace {

// factor * size, at most the largest count of bytes (no drive is that large).
std::uint64_t timesSaturated(std::uint64_t factor, std::uint64_t size) {
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  return size > kMax / factor ? kMax : factor * size;
}

}  // namespace

CDiskSpaceCheck::CDiskSpaceCheck(const IVolumeSpace& space, CSingleUserLog& events, std::string tempPath)
    : space_(space), events_(events), tempPath_(std::move(tempPath)) {}

int CDiskSpaceCheck::EnoughFreeSpace(bool checkTemp, std::int64_t size, std::uint64_t& free,
                                     const std::string& installFolder) const {
  // A size that is not known (0, or a negative value from a broken reply) asks for nothing:
  // compared as a byte count it would make every drive too small.
  if (size <= 0) return kEnough;
  const auto needed = static_cast<std::uint64_t>(size);
  if (checkTemp) {
    const auto tempFree = space_.freeBytes(tempPath_);
    if (tempFree && *tempFree <= needed) {
      free = *tempFree;
      LOG(INFO) << " PC space not enough1: " << free << "<=" << size;
      events_.AddUserLog(flow::category::kOther, flow::error::kFlowError, flow::error::kNoDiskSpace, false);
      const std::string label = flow::measure::kNoEnoughSpaceDownloadPrefix + std::to_string(free);
      events_.AddUserLog(flow::category::kOther, flow::measure::kNoEnoughSpace, label.c_str(), false);
      return kTempDriveTooSmall;
    }
  }
  // The package and the installed product share one drive when the download is there too.
  const bool sameDrive = checkTemp && space_.volumeOf(installFolder) == space_.volumeOf(tempPath_);
  const std::uint64_t required = timesSaturated(sameDrive ? 3 : 2, needed);
  const auto installFree = space_.freeBytes(installFolder);
  if (installFree && *installFree <= required) {
    free = *installFree;
    LOG(INFO) << " PC space not enough2: " << free << "<=" << required;
    return kInstallDriveTooSmall;
  }
  return kEnough;
}

std::string CDiskSpaceCheck::MovedToRoomiestDrive(const std::string& path) const {
  std::string moved = path;
  FuntionImpl::MoveToRoomiestVolume(moved, space_.volumes());
  return moved;
}
