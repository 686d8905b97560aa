/*
 * Serves layout texts and decoded pictures from the package handle, with one mutex guarding the
 * handle and two picture caches. Package pictures are kept under a lowercased, normalised path
 * plus an optional mask suffix, and disk pictures under their exact path string. image() looks in
 * the disk cache first, so a file decoded by fileImage() answers for that exact path. Replacing or
 * closing the package, or calling dropImages(), empties both caches.
 */
#include "toolkit/ResourceStore.h"

#include "platform/AsciiCase.h"
#include "platform/Files.h"
#include "toolkit/AttributeParser.h"
#include "toolkit/Host.h"

namespace ui {

namespace {

// Far above any banner; a larger file is not read at all.
constexpr std::size_t kMaxPictureFile = 16 * 1024 * 1024;

}  // namespace

// Disk pictures are dropped here as well, so they are decoded again on the next request.
void ResourceStore::setPackage(PackageHandle package) {
  std::lock_guard guard(lock_);
  images_.clear();
  files_.clear();
  package_ = std::move(package);
}

void ResourceStore::close() {
  std::lock_guard guard(lock_);
  images_.clear();
  files_.clear();
  closePackage(package_);
}

std::optional<std::string> ResourceStore::readBytes(std::string_view path) const {
  std::lock_guard guard(lock_);
  if (!package_) return std::nullopt;
  std::string name = AttributeParser::normalisePath(path);
  // An empty name, or one ending in '/', is refused before the package is asked.
  if (name.empty() || name.back() == '/') return std::nullopt;
  return package_->readEntry(name);
}

std::optional<std::string> ResourceStore::readText(std::string_view path) const {
  auto bytes = readBytes(path);
  // Only a mark at offset 0 is removed; one found later in the text stays.
  if (bytes && bytes->rfind("\xEF\xBB\xBF", 0) == 0) bytes->erase(0, 3);
  return bytes;
}

std::shared_ptr<Image> ResourceStore::image(Host& host, std::string_view path,
                                            std::optional<unsigned> mask) {
  {
    std::lock_guard guard(lock_);
    if (auto it = files_.find(std::string(path)); it != files_.end()) return it->second;
  }
  std::string key = platform::asciiLower(AttributeParser::normalisePath(path));
  // The mask joins the key, so "a.png" with mask 5 is cached as "a.png#5", apart from the unmasked
  // picture.
  if (mask) key += "#" + std::to_string(*mask);
  {
    std::lock_guard guard(lock_);
    if (auto it = images_.find(key); it != images_.end()) return it->second;
  }
  // readBytes takes the lock itself, so the lock must not be held here: std::mutex is not
  // recursive.
  auto bytes = readBytes(path);
  std::shared_ptr<Image> decoded = bytes ? host.decodeImage(*bytes, mask) : nullptr;
  // Missing pictures are remembered too, so a broken layout does not reread the zip per paint.
  std::lock_guard guard(lock_);
  images_[key] = decoded;
  return decoded;
}

std::shared_ptr<Image> ResourceStore::fileImage(Host& host, const std::string& path, bool reload) {
  if (path.empty()) return nullptr;
  if (!reload) {
    std::lock_guard guard(lock_);
    if (auto it = files_.find(path); it != files_.end()) return it->second;
  }
  auto bytes = platform::readFile(path, kMaxPictureFile);
  std::shared_ptr<Image> decoded = bytes ? host.decodeImage(*bytes, std::nullopt) : nullptr;
  std::lock_guard guard(lock_);
  // A reload overwrites the kept entry, even when the new read or decode fails.
  files_[path] = decoded;
  return decoded;
}

void ResourceStore::dropImages() {
  std::lock_guard guard(lock_);
  images_.clear();
  files_.clear();
}

}  // namespace ui
