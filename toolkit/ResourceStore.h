#pragma once
// The toolkit's view of the embedded package: layout texts and decoded pictures by package path
// ("skin\\logo.png" and "skin/logo.png" name the same entry; case does not matter).
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "src/Package/EmbeddedPackage.h"
#include "toolkit/Image.h"

namespace ui {

class Host;

class ResourceStore {
public:
  void setPackage(PackageHandle package);
  void close();
  bool hasPackage() const { return package_ != nullptr; }

  // The entry's bytes (a UTF-8 byte-order mark removed), or nothing.
  std::optional<std::string> readText(std::string_view path) const;
  std::optional<std::string> readBytes(std::string_view path) const;
  // Decoded through the host and kept; nullptr when missing or not a picture.
  std::shared_ptr<Image> image(Host& host, std::string_view path, std::optional<unsigned> mask);
  void dropImages();

private:
  PackageHandle package_;
  mutable std::mutex lock_;
  std::map<std::string, std::shared_ptr<Image>> images_;
};

}  // namespace ui
