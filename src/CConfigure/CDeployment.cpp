#include "CDeployment.h"

#include <tinyxml2.h>

#include "src/FuntionImpl/LocalSettings.h"
#include "src/Package/ZipPackage.h"

namespace {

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

}  // namespace

CDeployment CDeployment::fromXml(std::string_view xml) {
  CDeployment d;
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return d;
  auto* root = doc.FirstChildElement("Deployment");
  if (!root) return d;
  readPairs(root, "Service", "role", "url", d.services_);
  readPairs(root, "Secret", "name", "value", d.secrets_);
  return d;
}

CDeployment CDeployment::fromPackage(const ZipPackage* package) {
  if (!package) return {};
  auto xml = package->readEntry(kEntryName);
  return xml ? fromXml(*xml) : CDeployment();
}

std::string CDeployment::serviceUrl(const std::string& role) const {
  return lookup(services_, role);
}

std::string CDeployment::serviceUrl(const std::string& role, const LocalSettings& settings) const {
  if (auto local = settings.hostOverride(role)) return *local;
  return serviceUrl(role);
}

std::string CDeployment::secret(const std::string& name) const { return lookup(secrets_, name); }
