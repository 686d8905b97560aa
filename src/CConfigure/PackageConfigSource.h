#pragma once
// Configuration labels read from the XML of configure/configure.xml: every Label element with
// a name, in document order; the first of a name wins, as a search of the control tree would.
#include <map>
#include <string>
#include <string_view>

#include "IConfigSource.h"

class ZipPackage;

class PackageConfigSource : public IConfigSource {
public:
  static constexpr const char* kEntryName = "configure/configure.xml";

  // Malformed XML gives a source without labels.
  explicit PackageConfigSource(std::string_view xml);
  // The entry of the package, or an empty source when the package has none.
  static PackageConfigSource fromPackage(const ZipPackage* package);

  std::optional<std::string> text(std::string_view key) const override;
  bool empty() const { return labels_.empty(); }

private:
  std::map<std::string, std::string, std::less<>> labels_;
};
