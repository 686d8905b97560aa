#include "CSystemVolumeSpace.h"

#include "platform/Files.h"
#include "platform/Folders.h"

std::string CSystemVolumeSpace::volumeOf(const std::string& path) const {
  return platform::volumeKey(path);
}

std::optional<std::uint64_t> CSystemVolumeSpace::freeBytes(const std::string& path) const {
  // A folder still to be made is asked about through the nearest one that exists.
  const auto bytes = platform::freeSpace(path);
  if (!bytes || *bytes < 0) return std::nullopt;
  return static_cast<std::uint64_t>(*bytes);
}

std::vector<platform::Volume> CSystemVolumeSpace::volumes() const { return platform::volumes(); }
