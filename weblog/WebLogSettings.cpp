/*
 * Builds the settings for the running process. Every service base comes from the deployment's
 * serviceUrl with the local settings passed along, the two folders come from the platform, and the
 * CA bundle is read only when the local settings file exists.
 */
#include "WebLogSettings.h"

#include "platform/Files.h"
#include "platform/Profile.h"
#include "src/CConfigure/CDeployment.h"
#include "src/FuntionImpl/LocalSettings.h"

WebLogSettings WebLogSettings::ofThisProcess() {
  const CDeployment& deployment = CDeployment::ofThisProcess();
  const LocalSettings local;
  // requestTimeoutMs is not set here, so it keeps its default.
  WebLogSettings s;
  s.connectivityBase = deployment.serviceUrl("connectivity", local);
  s.siteBase = deployment.serviceUrl("site", local);
  s.collectorBase = deployment.serviceUrl("collector", local);
  s.testCollectorBase = deployment.serviceUrl("collector_test", local);
  s.ga4Base = deployment.serviceUrl("ga4", local);
  s.gaCollectBase = deployment.serviceUrl("ga_collect", local);
  s.ipGeoBase = deployment.serviceUrl("ipgeo", local);
  s.ticketBase = deployment.serviceUrl("ticket", local);
  // This is the current folder at call time, not the executable's folder, so the test and proxy
  // files follow the caller's working directory.
  s.workingDir = platform::currentFolder();
  s.exeFolder = platform::ownModuleFolder();
  // A tester's own certificate authority, for TLS tests against local servers.
  if (platform::fileExists(local.path()))
    s.caBundle = platform::readProfileString(local.path(), "Tls", "CaBundle", "");
  return s;
}
