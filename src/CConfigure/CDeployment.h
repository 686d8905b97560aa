#pragma once
// Deployment data carried in the package (configure/deployment.xml): the base URL of each
// outside service by role, built-in keys, and table rows that belong to the deployment rather
// than to the code.
//
//   <Deployment>
//     <Service role="update" url="https://..."/>
//     <Secret name="content_salt" value="..."/>
//     <Channel site="66" name="..."><Marker contains="_x." name="..."/></Channel>
//     <Publisher name="..."/>
//   </Deployment>
//
// For tests and demos the settings file's [Hosts] section may replace a service's base URL,
// but only with a loopback one (see LocalSettings::hostOverride).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "src/CConfigure/ChannelTable.h"

class LocalSettings;
class ZipPackage;

class CDeployment {
public:
  static constexpr const char* kEntryName = "configure/deployment.xml";

  CDeployment() = default;
  // Malformed XML gives an empty deployment (every lookup answers "").
  static CDeployment fromXml(std::string_view xml);
  static CDeployment fromPackage(const ZipPackage* package);
  // The deployment of the running executable's own package, read once.
  static const CDeployment& ofThisProcess();

  // The base URL for a role, or "" when the deployment names none.
  std::string serviceUrl(const std::string& role) const;
  // The same, with a loopback override from the settings file taking precedence.
  std::string serviceUrl(const std::string& role, const LocalSettings& settings) const;
  // A built-in key by name, or "". Never log what this returns.
  std::string secret(const std::string& name) const;
  // The distribution-channel rows supplied with the deployment.
  const ChannelTable& channels() const { return channels_; }
  // The signers whose packages may run: a certificate's subject common name or organization.
  const std::vector<std::string>& publishers() const { return publishers_; }

private:
  std::map<std::string, std::string> services_;
  std::map<std::string, std::string> secrets_;
  ChannelTable channels_;
  std::vector<std::string> publishers_;
};
