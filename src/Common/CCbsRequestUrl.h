#pragma once
// The signed URLs of the content service. A request's query is signed with the MD5 of the query
// (without its verify part) followed by the deployment's content salt; the salt itself never
// appears in a URL or a log line.
#include <cstdint>
#include <functional>
#include <string>

#include "src/Common/EnumLanguage.h"

class CDeployment;
class LocalSettings;

class CCbsRequestUrl {
public:
  using Clock = std::function<std::int64_t()>;  // seconds since 1970, UTC

  // serviceBase: scheme and host of the content service; salt: the deployment's content salt.
  CCbsRequestUrl(std::string serviceBase, std::string salt, Clock clock = {});
  // The content service of this process: its test host when TestEnv is on.
  static CCbsRequestUrl ofDeployment(const CDeployment& deployment, const LocalSettings& settings);

  std::string GetPrivacyUrl(int parent_pid) const;
  std::string GetBannerPicUrl(int parent_pid, EnumLanguage language) const;

  // The verify value of a query: 32 lower-case hexadecimal digits.
  std::string Verify(const std::string& query) const;

private:
  std::int64_t now() const;

  std::string base_;
  std::string salt_;
  Clock clock_;
};
