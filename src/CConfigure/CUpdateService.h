#pragma once
// Where the update service is reached: its international, China and plain-HTTP test hosts from
// the deployment data (roles "update", "update_cn", "update_test"), with the
// settings file's loopback [Hosts] overrides, the TestEnv switch and the Windows word size that
// picks the 64-bit package.
#include <string>

class CDeployment;
class LocalSettings;

class CUpdateService {
public:
  struct Endpoint {
    std::string base;   // scheme, host and port, no trailing "/"
    const char* label;  // "com" or "cn", as the query's log line names it
  };

  CUpdateService() = default;
  CUpdateService(std::string international, std::string china, std::string test, bool testEnv,
                 bool is64BitWindows);
  static CUpdateService fromDeployment(const CDeployment& deployment,
                                       const LocalSettings& settings, bool is64BitWindows);
  // The executable's own deployment and settings file, asked again on each call.
  static CUpdateService ofThisProcess();

  // The host of the downloader-info query: the test host under TestEnv, else the China host for
  // a China site, else the international host.
  Endpoint downloaderInfoEndpoint(bool chinaSite) const;
  // "/queryDownloader?LanguageId=..&SoftWareID=..&SiteID=.." and "&package_type=2" on 64-bit
  // Windows.
  std::string downloaderInfoQuery(int languageId, int downloaderId, int siteId) const;
  std::string downloaderInfoUrl(int languageId, int downloaderId, int siteId, bool chinaSite) const;

  bool testEnv() const { return testEnv_; }
  bool is64BitWindows() const { return is64BitWindows_; }

private:
  std::string international_;
  std::string china_;
  std::string test_;
  bool testEnv_ = false;
  bool is64BitWindows_ = false;
};
