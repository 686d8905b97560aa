#pragma once
// Room for the package: on the temporary drive for the download, and on the install drive for
// the package and the installed product (three times the package size when both are one drive).
#include <cstdint>
#include <string>

class CSingleUserLog;
class IVolumeSpace;

class CDiskSpaceCheck {
public:
  static constexpr int kEnough = 1;
  static constexpr int kTempDriveTooSmall = -1;
  static constexpr int kInstallDriveTooSmall = -2;

  // tempPath: where the package is downloaded (the long temporary path).
  CDiskSpaceCheck(const IVolumeSpace& space, CSingleUserLog& events, std::string tempPath);

  // 1, -1 or -2 (see above); free receives the free bytes of the drive that was too small. A
  // size of 0 or less asks for no room; a drive whose free space cannot be read is large
  // enough. The temporary drive is only looked at when checkTemp is true.
  int EnoughFreeSpace(bool checkTemp, std::int64_t size, std::uint64_t& free,
                      const std::string& installFolder) const;
  // The path with its drive replaced by the fixed, non-USB drive that has the most room; the
  // path as it was when there is none.
  std::string MovedToRoomiestDrive(const std::string& path) const;

private:
  const IVolumeSpace& space_;
  CSingleUserLog& events_;
  std::string tempPath_;
};
