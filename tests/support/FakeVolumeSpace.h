#pragma once
// Disks given by a test: a path lies on the volume whose root is its longest prefix, and has
// that volume's free bytes; a path on no volume has none that can be read.
#include <string>
#include <vector>

#include "platform/Target.h"
#include "src/Common/IVolumeSpace.h"

class FakeVolumeSpace final : public IVolumeSpace {
public:
  explicit FakeVolumeSpace(std::vector<platform::Volume> volumes) : volumes_(std::move(volumes)) {}

  // Roots in the target's form: "C:\" on Windows, "/c" elsewhere.
  static std::string root(char letter) {
    if constexpr (platform::kIsWindows) return std::string(1, letter) + ":\\";
    return std::string("/") + static_cast<char>(letter - 'A' + 'a');
  }

  std::string volumeOf(const std::string& path) const override {
    const auto* v = find(path);
    return v ? v->root : std::string();
  }
  std::optional<std::uint64_t> freeBytes(const std::string& path) const override {
    const auto* v = find(path);
    if (!v) return std::nullopt;
    return v->freeBytes;
  }
  std::vector<platform::Volume> volumes() const override { return volumes_; }

private:
  const platform::Volume* find(const std::string& path) const {
    const platform::Volume* best = nullptr;
    for (const auto& v : volumes_) {
      const std::string& r = v.root;
      const bool whole = path.size() == r.size() || r.back() == platform::kPathSeparator ||
                         path[r.size()] == platform::kPathSeparator;
      if (path.compare(0, r.size(), r) == 0 && whole && (!best || r.size() > best->root.size())) best = &v;
    }
    return best;
  }

  std::vector<platform::Volume> volumes_;
};
