/*
 * Builds the update service's three hosts from deployment roles, with settings overrides, and
 * composes downloader-info URLs from them. The constructor strips trailing slashes once, so each
 * base joins directly with a query that starts with "/". downloaderInfoUrl combines the endpoint
 * choice with the query text.
 */
#include "CUpdateService.h"

#include <utility>

#include "src/CConfigure/CDeployment.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "src/FuntionImpl/SystemFacts.h"

namespace {

std::string withoutTrailingSlash(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

}  // namespace

CUpdateService::CUpdateService(std::string international, std::string china, std::string test,
                               bool testEnv, bool is64BitWindows)
    : international_(withoutTrailingSlash(std::move(international))),
      china_(withoutTrailingSlash(std::move(china))),
      test_(withoutTrailingSlash(std::move(test))),
      testEnv_(testEnv),
      is64BitWindows_(is64BitWindows) {}

CUpdateService CUpdateService::fromDeployment(const CDeployment& deployment,
                                              const LocalSettings& settings, bool is64BitWindows) {
  return CUpdateService(deployment.serviceUrl("update", settings),
                        deployment.serviceUrl("update_cn", settings),
                        deployment.serviceUrl("update_test", settings), settings.isTestEnv(),
                        is64BitWindows);
}

CUpdateService CUpdateService::ofThisProcess() {
  return fromDeployment(CDeployment::ofThisProcess(), LocalSettings(), FuntionImpl::IsWow64());
}

CUpdateService::Endpoint CUpdateService::downloaderInfoEndpoint(bool chinaSite) const {
  // TestEnv is checked before the site flag, so a China site under TestEnv still gets the test
  // host.
  if (testEnv_) return {test_, "cn"};
  if (chinaSite) return {china_, "cn"};
  return {international_, "com"};
}

std::string CUpdateService::downloaderInfoQuery(int languageId, int downloaderId,
                                                int siteId) const {
  // E.g. language 1033, downloader 7 and site 66 on 64-bit Windows give
  // "/queryDownloader?LanguageId=1033&SoftWareID=7&SiteID=66&package_type=2".
  return "/queryDownloader?LanguageId=" + std::to_string(languageId) +
         "&SoftWareID=" + std::to_string(downloaderId) + "&SiteID=" + std::to_string(siteId) +
         (is64BitWindows_ ? "&package_type=2" : "");
}

std::string CUpdateService::downloaderInfoUrl(int languageId, int downloaderId, int siteId,
                                              bool chinaSite) const {
  return downloaderInfoEndpoint(chinaSite).base +
         downloaderInfoQuery(languageId, downloaderId, siteId);
}
