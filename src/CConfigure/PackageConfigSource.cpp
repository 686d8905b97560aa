/*
 * Collects the named Label elements of the configuration XML into a map once, at construction, and
 * answers key lookups from that map. A parse failure or a missing entry leaves the map empty, so
 * every lookup answers nothing.
 */
#include "PackageConfigSource.h"

#include <tinyxml2.h>

#include "src/Package/ZipPackage.h"

namespace {

void collectLabels(const tinyxml2::XMLNode* node,
                   std::map<std::string, std::string, std::less<>>& labels, int depth) {
  // The toolkit's layouts are shallow; a deeper tree is hostile and is not walked further.
  if (depth > 64) return;
  for (auto* child = node->FirstChildElement(); child; child = child->NextSiblingElement()) {
    const char* name = child->Attribute("name");
    if (name && std::string_view(child->Name()) == "Label") {
      const char* text = child->Attribute("text");
      labels.emplace(name, text ? text : "");  // emplace keeps the first of a name
    }
    // Recurses into every element, Label or not, depth first, so the Label kept for a name is the
    // first in document order.
    collectLabels(child, labels, depth + 1);
  }
}

}  // namespace

PackageConfigSource::PackageConfigSource(std::string_view xml) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return;
  collectLabels(&doc, labels_, 0);
}

PackageConfigSource PackageConfigSource::fromPackage(const ZipPackage* package) {
  if (!package) return PackageConfigSource(std::string_view());
  auto xml = package->readEntry(kEntryName);
  return PackageConfigSource(xml ? std::string_view(*xml) : std::string_view());
}

std::optional<std::string> PackageConfigSource::text(std::string_view key) const {
  // The transparent std::less<> finds a string_view key without building a std::string.
  auto it = labels_.find(key);
  if (it == labels_.end()) return std::nullopt;
  return it->second;
}
