#pragma once
// Where the web log client sends, and the files it consults. The installer takes these from the
// deployment data of its package, with loopback overrides from the settings file; tests give
// their own.
#include <string>

struct WebLogSettings {
  std::string connectivityBase;  // the starting user-log service base
  std::string siteBase;          // carries "/downloads/service/softwarelog.txt"
  std::string collectorBase;     // "/collect"
  std::string testCollectorBase; // "/collector", when a file "test" is in the working folder
  std::string ga4Base;           // "/g/collect"
  std::string gaCollectBase;     // "/collect" (Universal Analytics)
  std::string ipGeoBase;         // "/csv"
  std::string ticketBase;        // "/api/v1/ticket/feedback"
  std::string workingDir;        // where "test" and "proxy.txt" are looked for
  std::string exeFolder;         // the cookie file "cloud" and the error log folder "Logs"
  std::string caBundle;          // authority file trusted for loopback servers (tests); "" the system's
  long requestTimeoutMs = 40000; // limit of each report request as a whole

  static WebLogSettings ofThisProcess();
};
