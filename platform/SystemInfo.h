#pragma once
// Raw facts about the machine. The installer's names for them (OS name tables, locale names)
// are made from these in src/FuntionImpl/SystemFacts. Nothing here fails: an unanswerable
// question gives an empty optional, 0 or false.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct OsVersion {
  unsigned major = 0, minor = 0, build = 0;
};

// Windows version data as the compatible version interface reports it.
struct CompatibleVersion {
  unsigned major = 0, minor = 0, build = 0;
  bool platformNt = true;
  bool workstation = true;
  bool amd64Processor = false;  // processor architecture of the plain system information
  bool serverR2 = false;        // the R2 system metric
};

// Windows only (empty elsewhere): the true version numbers and the compatible ones.
std::optional<OsVersion> ntVersionNumbers();
std::optional<OsVersion> trueOsVersion();
std::optional<CompatibleVersion> compatibleVersion();
// Windows: the "CurrentBuild" (or "CurrentBuildNumber") value of the registry, as text.
std::optional<std::string> registryCurrentBuild();
// Linux: the distribution's name and version (os-release), else kernel name and release.
std::string systemOsName();

bool nativeArchIs64Bit();
bool isWow64();
// The user's UI language identifier (Windows LANGID; on Linux derived from the locale).
std::uint16_t uiLanguageId();
// The four numbers of a file's version. Linux: the executable's own build version.
std::optional<std::array<std::uint16_t, 4>> fileVersion(const std::string& path);

struct ScreenInfo {
  int physicalWidth = 0, physicalHeight = 0;
  int logicalWidth = 0, logicalHeight = 0;
};
std::optional<ScreenInfo> screenInfo();

// A fixed volume the user could install onto. Windows: drive roots "C:\"; Linux: mount points.
struct Volume {
  std::string root;
  bool fixed = false;
  int busType = 0;  // storage bus type, 0 when unknown, 7 for USB
  std::uint64_t freeBytes = 0;
};
std::vector<Volume> volumes();
// The storage bus type of a drive letter's volume, 0 when unknown (Windows).
int driveBusType(char letter);

// Identifiers of the machine for the analytics reports.
std::string systemVolumeGuid();     // Windows: volume GUID of the Windows directory; Linux: UUID of /
// Windows: serial of the system drive, "%X"; Linux: the same UUID without dashes, upper case.
std::string systemVolumeSerialText();
std::string primaryAdapterAddress();  // 12 upper-case hex digits, or empty

}  // namespace platform
