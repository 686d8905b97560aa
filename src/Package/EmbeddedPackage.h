#pragma once
// The installer's own package: the zip that the executable carries (see platform/Resource.h).
#include <memory>
#include <optional>
#include <string_view>

#include "platform/Resource.h"
#include "ZipPackage.h"

using PackageHandle = std::unique_ptr<ZipPackage>;

// The package of `module` (nullptr: this executable), or nullptr when it carries none or the
// bytes are not a zip. copy false reads the module's memory in place; copy true keeps a copy.
PackageHandle openEmbeddedPackage(platform::ModuleHandle module, bool copy);

// Lookup by a name that may use backslashes ("skin\\logo.png"): they are turned into '/'.
std::optional<PackageEntryInfo> findPackageEntry(const PackageHandle& package,
                                                 std::string_view name, bool ignoreCase);
PackageReadResult readPackageEntry(const PackageHandle& package, std::uint32_t index, void* buffer,
                                   std::size_t bufferSize);
// Frees the handle and its copy of the bytes, if it has one.
void closePackage(PackageHandle& package);
