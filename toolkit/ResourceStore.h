#pragma once
// The toolkit's view of the embedded package: layout texts and decoded pictures by package path
// ("skin\\logo.png" and "skin/logo.png" name the same entry; case does not matter). Pictures
// from files on disk (banners saved at run time) join them once the code has loaded them.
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
  // A picture file on disk, decoded once and then found by image() under exactly this path
  // (in place of a package entry). `reload` decodes the file again, replacing what was kept.
  // nullptr when the file is missing, too large or no picture; that answer is kept too.
  std::shared_ptr<Image> fileImage(Host& host, const std::string& path, bool reload);
  void dropImages();

private:
  PackageHandle package_;
  mutable std::mutex lock_;
  std::map<std::string, std::shared_ptr<Image>> images_;
  std::map<std::string, std::shared_ptr<Image>> files_;
};

}  // namespace ui
