/*
 * Answers the disk questions of IVolumeSpace with the platform layer's real volumes.
 */
#pragma once
// The disks of this machine.
#include "src/Common/IVolumeSpace.h"

class CSystemVolumeSpace final : public IVolumeSpace {
public:
  std::string volumeOf(const std::string& path) const override;
  std::optional<std::uint64_t> freeBytes(const std::string& path) const override;
  std::vector<platform::Volume> volumes() const override;
};
