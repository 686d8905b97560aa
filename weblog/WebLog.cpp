/*
 * Implements the web log client: identity setup, analytics and GA reports, and the maker's
 * user-log, query and feedback services. Plain GETs go through platform::smallHttpGet. Posts go
 * through CurlHttpClient, either the shared curlClient_ or a fresh client per call. The service
 * base URL, machine GUID, user id, public IP, country and city are shared under mutex_.
 * InitIdentity fills them, and the calls that build URLs read them, so calls made before it use
 * the connectivity base and empty location fields.
 */
#include "WebLog.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Identity.h"
#include "platform/SmallHttpGet.h"
#include "platform/SystemInfo.h"
#include "src/FuntionImpl/LoopbackUrl.h"
#include "src/FuntionImpl/SystemFacts.h"
#include "weblog/IpGeoCsv.h"
#include "weblog/SoftDataReportBuilder.h"
#include "weblog/UrlEncoding.h"

namespace {

// Both retry loops count every try, the first one included.
constexpr int kGetAttempts = 3;
constexpr int kIpLookupAttempts = 5;
constexpr const char* kJsonHeader = "Content-Type:application/json; charset=utf-8";
constexpr std::size_t kProxyMaxChars = 254;

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A service base must be one absolute http(s) URL: an error page that merely mentions "http"
// somewhere is not one.
bool isServiceBase(const std::string& text) {
  const bool scheme = text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
  return scheme && text.find_first_of(" \t\r\n\"<>") == std::string::npos;
}

std::string eightDigits(int value) {
  char text[24];
  std::snprintf(text, sizeof text, "%08d", value);
  return text;
}

// Upper-case hexadecimal with dashes in the 8-4-4-4-12 grouping; this is the form written to the
// registry as the machine GUID.
std::string dashedGuid(const platform::Guid& g) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                unsigned(g.data1), unsigned(g.data2), unsigned(g.data3), g.data4[0], g.data4[1],
                g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return text;
}

std::string compactGuid(const platform::Guid& g) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X", unsigned(g.data1),
                unsigned(g.data2), unsigned(g.data3), g.data4[0], g.data4[1], g.data4[2], g.data4[3],
                g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return text;
}

}  // namespace

WebLog::WebLog(WebLogSettings settings)
    : settings_(std::move(settings)),
      startTick_(platform::tickCountMs()),
      curlClient_(clientOptions()),
      serviceBaseUrl_(settings_.connectivityBase) {}

// Without an exe folder there is no cookie file and no error log, since CurlHttpClient treats ""
// as none.
CurlHttpClient::Options WebLog::clientOptions() const {
  CurlHttpClient::Options o;
  if (!settings_.exeFolder.empty()) {
    o.cookieFile = platform::joinPath(settings_.exeFolder, "cloud");
    o.errorLogFolder = platform::joinPath(settings_.exeFolder, "Logs");
  }
  o.caBundle = settings_.caBundle;
  o.totalTimeoutMs = settings_.requestTimeoutMs;
  return o;
}

// Returns smallHttpGet's result; the callers here treat 0 as success.
int WebLog::get(const std::string& url, std::string& reply) const {
  // A test authority is trusted for loopback servers only (see CurlHttpClient).
  return platform::smallHttpGet(url, reply, isLoopbackUrl(url) ? settings_.caBundle : std::string());
}

std::string WebLog::serviceBaseUrl() const {
  std::lock_guard lock(mutex_);
  return serviceBaseUrl_;
}
std::string WebLog::publicIp() const {
  std::lock_guard lock(mutex_);
  return publicIp_;
}
std::string WebLog::country() const {
  std::lock_guard lock(mutex_);
  return country_;
}
std::string WebLog::city() const {
  std::lock_guard lock(mutex_);
  return city_;
}

// ---------------------------------------------------------------------------------------------
// Identity

int WebLog::InitIdentity(const char** machineGuid, const char** userId) {
  // The base is resolved first because lookUpUser builds its query URL from it.
  resolveServiceBase();
  // Missing and Empty both lead to createIdentity, which keeps a GUID already read but resets the
  // user id; Found, which includes an unreachable service, keeps what was read.
  if (lookUpUser() != UserLookup::Found) createIdentity();
  std::lock_guard lock(mutex_);
  if (machineGuid) *machineGuid = machineGuid_.c_str();
  if (userId) *userId = userId_.c_str();
  return 0;
}

bool WebLog::resolveServiceBase() {
  // Up to three tries. The first fetch that succeeds ends the loop whatever the reply is, and a
  // reply that is not one plain http(s) URL falls back to the connectivity base.
  for (int attempt = 0; attempt < kGetAttempts; ++attempt) {
    std::string reply;
    if (get(settings_.siteBase + "/downloads/service/softwarelog.txt", reply) != 0) continue;
    const std::string base = trim(reply);
    std::lock_guard lock(mutex_);
    serviceBaseUrl_ = isServiceBase(base) ? base : settings_.connectivityBase;
    return true;
  }
  return false;  // the base stays as it was
}

WebLog::UserLookup WebLog::lookUpUser() {
  using platform::RegistryRoot;
  const std::string guid = FuntionImpl::ReadRegText(RegistryRoot::LocalMachine, kIdentityKey, "guid");
  const std::string storedUser =
      FuntionImpl::ReadRegText(RegistryRoot::LocalMachine, kIdentityKey, "user_id");
  // With either registry value missing, what was found is kept, possibly empty, and createIdentity
  // fills the gaps.
  if (guid.empty() || storedUser.empty()) {
    std::lock_guard lock(mutex_);
    machineGuid_ = guid;
    userId_ = storedUser;
    return UserLookup::Missing;
  }
  const std::string url = serviceBaseUrl() + "/QueryUser?guid=" + percentEncodeValue(guid);
  for (int attempt = 0; attempt < kGetAttempts; ++attempt) {
    std::string reply;
    if (get(url, reply) != 0) continue;
    std::lock_guard lock(mutex_);
    machineGuid_ = guid;
    // An empty answer keeps the stored user id here, but createIdentity then replaces it with
    // 1001.
    if (reply.empty()) {
      userId_ = storedUser;
      return UserLookup::Empty;
    }
    userId_ = reply;
    return UserLookup::Found;
  }
  // The service could not be asked: the identity counts as established with what it held.
  return UserLookup::Found;
}

void WebLog::createIdentity() {
  bool needLookup = false;
  {
    std::lock_guard lock(mutex_);
    // Only an empty GUID gets a new one; an existing one is never replaced.
    if (machineGuid_.empty()) machineGuid_ = dashedGuid(platform::newGuid());
    // The location is looked up only when the IP or country is still unknown.
    needLookup = publicIp_.empty() || country_.empty();
  }
  // This runs outside the lock because lookUpPublicIp makes network calls and takes mutex_ itself.
  if (needLookup) lookUpPublicIp();
  std::string guid;
  {
    std::lock_guard lock(mutex_);
    // Every new identity gets the fixed user id 1001, both in memory and in the registry.
    userId_ = "1001";
    guid = machineGuid_;
  }
  // Without write access the identity lives in memory only; the next run makes a new one.
  using platform::RegistryRoot;
  FuntionImpl::WriteRegText(RegistryRoot::LocalMachine, kIdentityKey, "guid", guid);
  FuntionImpl::WriteRegText(RegistryRoot::LocalMachine, kIdentityKey, "user_id", "1001");
}

void WebLog::lookUpPublicIp() {
  std::string reply;
  const std::string url = settings_.ipGeoBase + "/csv";
  get(url, reply);
  // Five fetches at most in all, stopping at the first reply that contains "success" anywhere in
  // it.
  for (int attempt = 1; attempt < kIpLookupAttempts && reply.find("success") == std::string::npos; ++attempt)
    get(url, reply);
  auto location = parseIpGeoCsv(reply);
  // Without a success line, country, city and IP stay as they were.
  if (!location) return;
  std::lock_guard lock(mutex_);
  country_ = location->country;
  city_ = location->city;
  publicIp_ = location->ip;
}

// ---------------------------------------------------------------------------------------------
// Reports

std::string WebLog::sessionId() {
  // Made once per process and shared by every WebLog object, so all reports of one run carry the
  // same session id; compactGuid gives 32 hex digits without dashes.
  static const std::string id = compactGuid(platform::newGuid());
  return id;
}

std::string WebLog::reportUid() {
  std::lock_guard lock(uidMutex_);
  // The MD5 of the system volume GUID is cached after the first success; while the volume GUID
  // comes back empty, the uid stays empty and each call tries again.
  if (uidCache_.empty()) {
    const std::string volume = platform::systemVolumeGuid();
    if (!volume.empty()) uidCache_ = platform::md5Hex(volume);
  }
  return uidCache_;
}

bool WebLog::testFilePresent() const {
  return platform::fileExists(platform::joinPath(settings_.workingDir, "test"));
}

std::string WebLog::proxyFromFile() const {
  auto text = platform::readFile(platform::joinPath(settings_.workingDir, "proxy.txt"), 64 * 1024);
  if (!text) return {};
  std::istringstream in(*text);
  std::string word;
  in >> word;
  // Only the first whitespace-separated word of proxy.txt counts, cut to 254 characters; a missing
  // or empty file means no proxy.
  return word.substr(0, kProxyMaxChars);
}

int WebLog::SoftDataReport(const std::string& json) {
  ReportComputed computed;
  computed.sessionId = sessionId();
  computed.uid = reportUid();
  computed.osVersion = FuntionImpl::GetWebLogOsName() + FuntionImpl::GetArchSuffix();
  computed.timestampMs = platform::localEpochMillis();
  // A file named test in the working directory sends the report to the test collector's /collector
  // path instead.
  const std::string collector =
      testFilePresent() ? settings_.testCollectorBase + "/collector" : settings_.collectorBase + "/collect";

  // A fresh client per report, so the proxy from the file applies only to this post.
  CurlHttpClient client(clientOptions());
  client.SetProxy(proxyFromFile());
  const int rc = client.Post(collector, kJsonHeader, buildSoftDataReport(json, computed));
  if (rc != 0) return rc;
  // For example, status 200 gives 0, 404 gives 204 and 500 gives 300, while a status below 200
  // gives a negative value.
  return static_cast<int>(client.ResponseCode()) - 200;
}

std::string WebLog::ga4ClientId() {
  // The volume serial text followed directly by the primary adapter address, with no separator.
  return platform::systemVolumeSerialText() + platform::primaryAdapterAddress();
}

int WebLog::SendGA4Hit(const std::string& fragment) {
  if (fragment.empty()) return -2;
  // The fragment follows the cid value directly, so any separator before its first parameter must
  // come from the fragment itself; percentEncodeFragment keeps its '&' and '=' separators.
  const std::string url =
      settings_.ga4Base + "/g/collect?v=2&cid=" + ga4ClientId() + percentEncodeFragment(fragment);
  // This uses the shared client, so the proxy set here also holds for later posts through
  // curlClient_; the body is empty and the data travel in the URL.
  curlClient_.SetProxy(proxyFromFile());
  if (curlClient_.Post(url, kJsonHeader, "") != 0) return -3;
  return curlClient_.ResponseCode() == 204 ? 0 : -1;
}

// ---------------------------------------------------------------------------------------------
// The maker's user-log services

int WebLog::SendUserLog(const UserLogEntry& e) {
  // Milliseconds since this object was constructed.
  const std::string elapsed = std::to_string(platform::tickCountMs() - startTick_);
  // Numeric fields are zero-padded to eight digits, e.g. operation 42 gives 00000042; the location
  // fields stay empty until an identity lookup has filled them.
  const std::string url = serviceBaseUrl() + "/AddUserLog?USER_ID=" + percentEncodeValue(e.user) +
                          "&OPERATION=" + eightDigits(e.operation) + "&PRODUCT=" + eightDigits(e.product) +
                          "&LOCATION=" + percentEncodeValue(country()) + "&CITY=" + percentEncodeValue(city()) +
                          "&ADDRESS=" + percentEncodeValue(publicIp()) + "&LANGUAGE=" + eightDigits(e.language) +
                          "&RESULT=" + eightDigits(e.result) + "&SITE=" + eightDigits(e.site) +
                          "&VERSION=" + eightDigits(e.version) + "&ELAPSED=" + elapsed;
  std::string reply;
  return get(url, reply);
}

int WebLog::QueryTools(int languageId, int softwareId, std::string* reply) {
  std::string text;
  const int rc = get(serviceBaseUrl() + "/QueryTools?LanguageId=" + std::to_string(languageId) +
                         "&SoftWareID=" + std::to_string(softwareId), text);
  // The reply is copied out whether or not the request succeeded.
  if (reply) *reply = text;
  return rc;
}

int WebLog::QueryDownloader(int languageId, int softwareId, int siteId, std::string* reply) {
  std::string text;
  const int rc = get(serviceBaseUrl() + "/QueryDownloader?LanguageId=" + std::to_string(languageId) +
                         "&SoftWareID=" + std::to_string(softwareId) + "&SiteID=" + std::to_string(siteId),
                     text);
  if (reply) *reply = text;
  return rc;
}

int WebLog::ReportLog(const std::string& userId, int softwareId, const std::string& email,
                      const std::string& outIp, const std::string& content, const std::string& uploadId) {
  std::string reply;
  return get(serviceBaseUrl() + "/ReportLog?USER_ID=" + percentEncodeValue(userId) +
                 "&SoftWareID=" + std::to_string(softwareId) + "&Email=" + percentEncodeValue(email) +
                 "&OutIP=" + percentEncodeValue(outIp) + "&Content=" + percentEncodeValue(content) +
                 "&UploadID=" + percentEncodeValue(uploadId),
             reply);
}

int WebLog::SubmitFeedback(const FeedbackForm& f) {
  const std::string body = "product_id=" + percentEncodeValue(f.productId) +
                           "&useremail=" + percentEncodeValue(f.userEmail) +
                           "&content=" + percentEncodeValue(f.content) + "&log_id=" + percentEncodeValue(f.logId) +
                           "&version=" + percentEncodeValue(f.version) + "&subject=" + percentEncodeValue(f.subject);
  // A fresh client with no proxy set; proxy.txt is not read for feedback.
  CurlHttpClient client(clientOptions());
  const int rc = client.Post(settings_.ticketBase + "/api/v1/ticket/feedback",
                             "Content-Type: application/x-www-form-urlencoded", body);
  if (rc != 0) return rc;
  // Success is read from the body, not the HTTP status: the body must contain status":200 with no
  // space after the colon, else -1.
  return client.ResponseBody().find("status\":200") != std::string::npos ? 0 : -1;
}

int WebLog::SendGACollect(const std::string& trackingId, const std::string& clientId,
                          const std::string& category, const std::string& action,
                          const std::string& label, const std::string& appName,
                          const std::string& appVersion) {
  const std::string body = "v=1&tid=" + percentEncodeValue(trackingId) + "&cid=" + percentEncodeValue(clientId) +
                           "&t=event&ec=" + percentEncodeValue(category) + "&ea=" + percentEncodeValue(action) +
                           "&el=" + percentEncodeValue(label) + "&an=" + percentEncodeValue(appName) +
                           "&av=" + percentEncodeValue(appVersion);
  CurlHttpClient client(clientOptions());
  const int rc = client.Post(settings_.gaCollectBase + "/collect",
                             "Content-Type: application/x-www-form-urlencoded", body);
  if (rc != 0) return rc;
  // Any status other than 200 gives -1, while a transfer error is returned as it is.
  return client.ResponseCode() == 200 ? 0 : -1;
}
