/*
 * Thin wrappers that open the executable's embedded zip and pass lookups and reads to ZipPackage,
 * returning nullopt or Error when the handle is null.
 */
#include "EmbeddedPackage.h"

#include <algorithm>
#include <string>

PackageHandle openEmbeddedPackage(platform::ModuleHandle module, bool copy) {
  return ZipPackage::open(platform::embeddedPackageBytes(module), copy);
}

std::optional<PackageEntryInfo> findPackageEntry(const PackageHandle& package,
                                                 std::string_view name, bool ignoreCase) {
  if (!package) return std::nullopt;
  std::string path(name);
  // Zip names use '/', so "skin\logo.png" is looked up as "skin/logo.png".
  std::replace(path.begin(), path.end(), '\\', '/');
  return package->find(path, ignoreCase);
}

PackageReadResult readPackageEntry(const PackageHandle& package, std::uint32_t index, void* buffer,
                                   std::size_t bufferSize) {
  if (!package) return PackageReadResult::Error;
  return package->read(index, buffer, bufferSize);
}

void closePackage(PackageHandle& package) { package.reset(); }
