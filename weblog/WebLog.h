/*
 * Declares the IWebLog implementation behind the exported client, which reports to the services
 * named in a WebLogSettings fixed at construction. It owns one CurlHttpClient and keeps the
 * settings and a start tick constant. The identity and location texts are guarded by mutex_, while
 * the report uid cache has its own uidMutex_, so the two locks can be taken independently.
 */
#pragma once
// The web log client: machine and user identity, analytics reports, GA4 hits and the maker's
// small user-log services.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "weblog/CurlHttpClient.h"
#include "weblog/IWebLog.h"
#include "weblog/WebLogSettings.h"

class WebLog : public IWebLog {
public:
  static constexpr const char* kIdentityKey = "SOFTWARE\\GuidGuidold";

  // Taken by value and kept in the const settings_, so the destinations cannot change for the
  // object's lifetime; explicit blocks implicit conversion from WebLogSettings.
  explicit WebLog(WebLogSettings settings);

  int SendUserLog(const UserLogEntry& entry) override;
  int InitIdentity(const char** machineGuid, const char** userId) override;
  int QueryTools(int languageId, int softwareId, std::string* reply) override;
  int QueryDownloader(int languageId, int softwareId, int siteId, std::string* reply) override;
  int ReportLog(const std::string& userId, int softwareId, const std::string& email,
                const std::string& outIp, const std::string& content,
                const std::string& uploadId) override;
  int SubmitFeedback(const FeedbackForm& form) override;
  int SendGACollect(const std::string& trackingId, const std::string& clientId,
                    const std::string& category, const std::string& action,
                    const std::string& label, const std::string& appName,
                    const std::string& appVersion) override;
  int SoftDataReport(const std::string& json) override;
  int SendGA4Hit(const std::string& fragment) override;

  // Each accessor returns a copy, so the caller keeps a value that later identity or location
  // updates do not alter.
  std::string serviceBaseUrl() const;
  std::string publicIp() const;
  std::string country() const;
  std::string city() const;
  // The report user identifier and the process's session id (computed on first report).
  std::string reportUid();
  static std::string sessionId();
  // The GA4 client identifier: volume serial and adapter address.
  static std::string ga4ClientId();

private:
  int get(const std::string& url, std::string& reply) const;
  bool resolveServiceBase();
  enum class UserLookup { Found, Failed, Empty, Missing };
  UserLookup lookUpUser();
  void createIdentity();
  void lookUpPublicIp();
  std::string proxyFromFile() const;
  bool testFilePresent() const;
  CurlHttpClient::Options clientOptions() const;

  const WebLogSettings settings_;
  const std::uint64_t startTick_;
  CurlHttpClient curlClient_;

  // Mutable so that the const accessors above can lock it while copying.
  mutable std::mutex mutex_;  // identity and location texts
  std::string serviceBaseUrl_;
  std::string machineGuid_;
  std::string userId_;
  std::string publicIp_;
  std::string country_;
  std::string city_;

  // reportUid() is non-const because it may fill uidCache_ under this lock.
  std::mutex uidMutex_;
  std::string uidCache_;
};
