/*
 * Builds the signed content-service URLs. Each request assembles its query in a fixed order and
 * appends a verify value, which Verify computes over that exact text followed by the salt. The
 * service base and the API path go in front. An injected clock, when set, replaces the system time
 * for the timestamp.
 */
#include "src/Common/CCbsRequestUrl.h"

#include <easylogging++.h>

#include <chrono>

#include "src/CConfigure/CDeployment.h"
#include "src/CMd5.h"
#include "src/FuntionImpl/LocalSettings.h"

CCbsRequestUrl::CCbsRequestUrl(std::string serviceBase, std::string salt, Clock clock)
    : base_(std::move(serviceBase)), salt_(std::move(salt)), clock_(std::move(clock)) {}

CCbsRequestUrl CCbsRequestUrl::ofDeployment(const CDeployment& deployment,
                                            const LocalSettings& settings) {
  // The test environment only picks a different deployment role for the host; the content salt is
  // the same in both cases.
  const char* role = settings.isTestEnv() ? "content_test" : "content";
  return CCbsRequestUrl(deployment.serviceUrl(role, settings), deployment.secret("content_salt"));
}

std::int64_t CCbsRequestUrl::now() const {
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string CCbsRequestUrl::Verify(const std::string& query) const {
  CMd5 md5;
  md5.update(query.data(), query.size());
  md5.update(salt_.data(), salt_.size());
  return md5.hexDigest();
}

std::string CCbsRequestUrl::GetPrivacyUrl(int parent_pid) const {
  // The exact query text is what gets signed, so parameter order matters. For example, pid 12 at
  // time 1000 signs "parent_pid=12&timestamp=1000" followed by the salt.
  const std::string query =
      "parent_pid=" + std::to_string(parent_pid) + "&timestamp=" + std::to_string(now());
  const std::string signedQuery = query + "&verify=" + Verify(query);
  LOG(INFO) << " TCP: " << signedQuery;
  return base_ + "/api/v1/user_privacy_info?" + signedQuery;
}

std::string CCbsRequestUrl::GetBannerPicUrl(int parent_pid, EnumLanguage language) const {
  const std::string query = "lang_code=" + LanguageCode(language) +
                            "&parent_pid=" + std::to_string(parent_pid) +
                            "&timestamp=" + std::to_string(now()) + "&type=1";
  const std::string signedQuery = query + "&verify=" + Verify(query);
  LOG(INFO) << " BAN: " << signedQuery;
  return base_ + "/api/v1/banners?" + signedQuery;
}
