#pragma once
// What the disk-space checks ask of the disks: which volume a path is on, how much room it has,
// and which volumes there are. The installer asks the system (CSystemVolumeSpace); tests give
// disks of their own.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/SystemInfo.h"

class IVolumeSpace {
public:
  virtual ~IVolumeSpace() = default;
  // Text that is equal for two paths on the same volume ("C:" on Windows).
  virtual std::string volumeOf(const std::string& path) const = 0;
  // Bytes free to this user on the volume that holds path; nothing when it cannot be read.
  virtual std::optional<std::uint64_t> freeBytes(const std::string& path) const = 0;
  virtual std::vector<platform::Volume> volumes() const = 0;
};
