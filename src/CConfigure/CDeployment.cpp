/*
 * Reads the deployment XML into two lookup maps, a channel table and a publisher list, and answers
 * lookups from them. fromXml parses the text once and fills each collection from the children of
 * the Deployment root. fromPackage reads the entry text from a package and passes it to fromXml.
 * ofThisProcess does the same for the embedded package inside a function-local static, so the
 * package is opened and closed once per process. Every string lookup goes through one helper,
 * which answers an empty string for an absent key.
 */
#include "CDeployment.h"

#include <tinyxml2.h>

#include "src/FuntionImpl/LocalSettings.h"
#include "src/Package/EmbeddedPackage.h"
#include "src/Package/ZipPackage.h"

namespace {

// Copies each child named `element` that has both attributes into the map. emplace leaves an
// existing key untouched, so the first of a duplicate role or name wins.
void readPairs(const tinyxml2::XMLElement* root, const char* element, const char* keyAttr,
               const char* valueAttr, std::map<std::string, std::string>& out) {
  for (auto* e = root->FirstChildElement(element); e; e = e->NextSiblingElement(element)) {
    const char* key = e->Attribute(keyAttr);
    const char* value = e->Attribute(valueAttr);
    if (key && value) out.emplace(key, value);
  }
}

std::string lookup(const std::map<std::string, std::string>& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? std::string() : it->second;
}

// A row without a valid site number or name is skipped; so is a marker without both texts.
void readChannels(const tinyxml2::XMLElement* root, ChannelTable& out) {
  for (auto* e = root->FirstChildElement("Channel"); e; e = e->NextSiblingElement("Channel")) {
    int site = 0;
    const char* name = e->Attribute("name");
    // QueryIntAttribute fails on a missing or non-integer site. The name must be present but may
    // be empty.
    if (e->QueryIntAttribute("site", &site) != tinyxml2::XML_SUCCESS || !name) continue;
    ChannelRow row{name, {}};
    for (auto* m = e->FirstChildElement("Marker"); m; m = m->NextSiblingElement("Marker")) {
      const char* contains = m->Attribute("contains");
      const char* markerName = m->Attribute("name");
      if (contains && *contains && markerName) row.markers.push_back({contains, markerName});
    }
    // emplace keeps the first row for a site number, so a later Channel with the same site is
    // dropped.
    out.emplace(site, std::move(row));
  }
}

// A publisher without a name would match a certificate without one: skipped.
void readPublishers(const tinyxml2::XMLElement* root, std::vector<std::string>& out) {
  for (auto* e = root->FirstChildElement("Publisher"); e; e = e->NextSiblingElement("Publisher")) {
    const char* name = e->Attribute("name");
    if (name && *name) out.emplace_back(name);
  }
}

}  // namespace

CDeployment CDeployment::fromXml(std::string_view xml) {
  CDeployment d;
  tinyxml2::XMLDocument doc;
  // A parse failure and a missing root both return the default object, with every collection
  // empty.
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return d;
  auto* root = doc.FirstChildElement("Deployment");
  if (!root) return d;
  readPairs(root, "Service", "role", "url", d.services_);
  readPairs(root, "Secret", "name", "value", d.secrets_);
  readChannels(root, d.channels_);
  readPublishers(root, d.publishers_);
  return d;
}

CDeployment CDeployment::fromPackage(const ZipPackage* package) {
  if (!package) return {};
  auto xml = package->readEntry(kEntryName);
  return xml ? fromXml(*xml) : CDeployment();
}

const CDeployment& CDeployment::ofThisProcess() {
  // The lambda runs only on the first call, and C++ makes that initialization thread-safe. The
  // handle is closed after the maps have been filled with their own std::string copies.
  static const CDeployment deployment = [] {
    PackageHandle package = openEmbeddedPackage(nullptr, false);
    CDeployment d = fromPackage(package.get());
    closePackage(package);
    return d;
  }();
  return deployment;
}

std::string CDeployment::serviceUrl(const std::string& role) const {
  return lookup(services_, role);
}

std::string CDeployment::serviceUrl(const std::string& role, const LocalSettings& settings) const {
  // A set override returns before the deployment is consulted, so it wins even when the deployment
  // names the role.
  if (auto local = settings.hostOverride(role)) return *local;
  return serviceUrl(role);
}

std::string CDeployment::secret(const std::string& name) const { return lookup(secrets_, name); }
