/*
 * Fills the product record from configuration sources and from the update service's
 * downloader-info reply, and serves it to other threads under two locks. Local helpers parse
 * numbers with saturation and split lists at '#'. A key absent from the source leaves its field
 * untouched, except for lists, which are emptied. The network query copies what it needs under
 * productLock, makes the HTTP request unlocked, then keeps the reply's <Downloader> element for
 * the parse to apply. cbsLock guards only the per-language links and the banners, so those calls
 * do not wait on productLock.
 */
#include "CConfigure.h"

// libcurl's headers bring winsock2.h, which must come before the logger's windows.h.
#include "src/CLibcurlTool.h"

// curl's headers bring winsock2, which must come before the windows.h of the logging library.
#include "src/CLibcurlTool.h"

#include <easylogging++.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <initializer_list>

#include "IConfigSource.h"
#include "platform/AsciiCase.h"
#include "platform/Clock.h"
#include "src/CConfigure/DownloaderInfoXml.h"
#include "src/FlowVocabulary.h"
#include "src/SingleUserLog.h"

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Leading white space, an optional sign, then decimal digits; no digits gives 0. Values out
// of range saturate instead of wrapping.
std::int64_t parseDecimal(const std::string& text, std::int64_t lo, std::int64_t hi) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // limit is the largest magnitude allowed for the sign, computed without negating lo. For
  // INT_MIN..INT_MAX it is 2147483648 when the text is negative and 2147483647 otherwise.
  const std::uint64_t limit =
      negative ? static_cast<std::uint64_t>(-(lo + 1)) + 1 : static_cast<std::uint64_t>(hi);
  std::uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    // Stops before value * 10 + digit would pass limit, so "99999999999" in the int range
    // saturates to INT_MAX.
    if (value > (limit - digit) / 10) return negative ? lo : hi;
    value = value * 10 + digit;
  }
  if (!negative) return static_cast<std::int64_t>(value);
  // A magnitude equal to limit is returned as lo directly. For INT64_MIN the magnitude 2^63 does
  // not fit in int64, so it cannot be negated.
  return value == limit ? lo : -static_cast<std::int64_t>(value);
}

// One leading '#' skipped, then white space, an optional "0x" and hex digits; none gives 0.
std::uint32_t parseColor(const std::string& text) {
  std::size_t i = (!text.empty() && text[0] == '#') ? 1 : 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  // Skips "0x" only when a hex digit follows it. "0x" alone parses its '0' and gives 0, and
  // "#FF8800" gives 0xFF8800.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
    i += 2;
  }
  std::uint64_t value = 0;
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    const char c = platform::asciiLower(text[i]);
    value = value * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    // Nine or more significant hex digits saturate to 0xFFFFFFFF.
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<std::uint32_t>(value);
}

// Split at every '#', empty pieces kept; an empty text gives an empty list.
std::vector<std::string> splitList(const std::string& text) {
  // "en#fr##de" gives {"en", "fr", "", "de"}, and "a#" gives {"a", ""}.
  std::vector<std::string> items;
  if (text.empty()) return items;
  std::size_t start = 0;
  for (;;) {
    auto hash = text.find('#', start);
    items.push_back(text.substr(start, hash == std::string::npos ? std::string::npos : hash - start));
    if (hash == std::string::npos) break;
    start = hash + 1;
  }
  return items;
}

void readInt(const IConfigSource& src, const char* key, int& field) {
  // A present value is parsed with saturation, so "abc" stores 0 and "5000000000" stores INT_MAX.
  if (auto t = src.text(key)) field = static_cast<int>(parseDecimal(*t, INT_MIN, INT_MAX));
}

void readInt64(const IConfigSource& src, const char* key, std::int64_t& field) {
  if (auto t = src.text(key)) field = parseDecimal(*t, INT64_MIN, INT64_MAX);
}

void readText(const IConfigSource& src, const char* key, std::string& field) {
  if (auto t = src.text(key)) field = *t;
}

void readList(const IConfigSource& src, const char* key, std::vector<std::string>& field) {
  // Unlike the other readers, this one clears the field first, so an absent key leaves an empty
  // list.
  field.clear();
  if (auto t = src.text(key)) field = splitList(*t);
}

bool oneOf(int value, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

}  // namespace

bool isCdnUrl(const std::string& url) {
  return url.find("cdn.") != std::string::npos || url.find("dl.") != std::string::npos;
}

// Updates only the fields present in the source and does not reset the record first.
void CConfigure::loadUiConfig(const IConfigSource& src) {
  std::lock_guard<std::mutex> lock(productLock);
  readInt(src, "Downloader_id", Downloader_id);
  readInt(src, "Site_id", Site_id);
  readInt(src, "Language_id", Language_id);
  readInt(src, "Gif_duration", Gif_duration);
  readInt(src, "NeedStart_flag", NeedStart_flag);
  readInt(src, "admin_flag", admin_flag);
  readText(src, "Software_name", Software_name);
  readText(src, "Extra_download_url", Extra_download_url);
  if (auto t = src.text("theme_color")) theme_color = parseColor(*t);
  readList(src, "Language_str", Language_str);
  readInt(src, "MainPid", MainPid);
  readText(src, "PrivacyUrl", PrivacyUrl);
  readText(src, "LicenseUrl", LicenseUrl);
  readInt(src, "IsToolkit", IsToolkit);
  readInt(src, "StartSubProgram", StartSubProgram);
  readList(src, "ForbidCountries", ForbidCountries);
}

int CConfigure::resetContent() {
  std::lock_guard<std::mutex> lock(productLock);
  return resetLocked();
}

// Clears Filesize, Software_id, eight product strings and directUrls. Downloader_id,
// Extra_download_url, Md5_extra, Cnet_download_url and the UI fields keep their values.
int CConfigure::resetLocked() {
  Filesize = 0;
  Software_id = 0;
  loadState = 1;
  loadSource = 0;
  for (std::string* text : {&Software_name, &Software_version, &Download_url, &Md5, &Process_name,
                            &Install_url, &Banner_url, &Licensefile_url}) {
    text->clear();
  }
  directUrls.clear();
  return 1;
}

int CConfigure::loadFromFile(const IConfigSource& src) {
  std::lock_guard<std::mutex> lock(productLock);
  resetLocked();
  readInt(src, "Downloader_id", Downloader_id);
  readInt(src, "Software_id", Software_id);
  readInt(src, "Site_id", Site_id);
  readInt(src, "Language_id", Language_id);
  readText(src, "Software_name", Software_name);
  readText(src, "Software_version", Software_version);
  readText(src, "Process_name", Process_name);
  readText(src, "Install_url", Install_url);
  readText(src, "Download_url", Download_url);
  readText(src, "Extra_download_url", Extra_download_url);
  readText(src, "Banner_url", Banner_url);
  readText(src, "Licensefile_url", Licensefile_url);
  readText(src, "Md5", Md5);
  readInt64(src, "Filesize", Filesize);
  readText(src, "Md5_extra", Md5_extra);
  readText(src, "Cnet_download_url", Cnet_download_url);
  // The record counts as loaded from the file whichever keys were present.
  loadState = 2;
  loadSource = 2;
  Downloader_type = 1;
  // Collects the non-CDN download URLs in order. resetLocked has emptied directUrls, so each file
  // load starts the list afresh.
  for (const std::string* url : {&Download_url, &Extra_download_url}) {
    if (!url->empty() && !isCdnUrl(*url)) directUrls.push_back(*url);
  }
  return 1;
}

int CConfigure::printContent() const {
  std::lock_guard<std::mutex> lock(productLock);
  // The header line follows loadSource: 2 means file, 1 means XML, any other value means nothing.
  const char* from = loadSource == 2   ? " Configure Load From File!"
                     : loadSource == 1 ? " Configure Load From XML!"
                                       : " Configure Load From Nothing!";
  LOG(INFO) << from;
  LOG(INFO) << " [File ContentLength]:" << Filesize;
  LOG(INFO) << " [Downloader Id]:" << Downloader_id;
  LOG(INFO) << " [SoftWare Id]:" << Software_id;
  LOG(INFO) << " [Site Id]:" << Site_id;
  LOG(INFO) << " [Language Id]:" << Language_id;
  LOG(INFO) << " [Software Name]:" << Software_name;
  LOG(INFO) << " [Software Version]:" << Software_version;
  LOG(INFO) << " [Remote Path]:" << Download_url;
  LOG(INFO) << " [MD5 String]:" << Md5;
  LOG(INFO) << " [Process Name]:" << Process_name;
  LOG(INFO) << " [Install Url]:" << Install_url;
  LOG(INFO) << " [Banner Url]:" << Banner_url;
  LOG(INFO) << " [Licensefile Url]:" << Licensefile_url;
  LOG(INFO) << " [Extra Download Url]:" << Extra_download_url;
  LOG(INFO) << " [Cnet Download Url]:" << Cnet_download_url;
  LOG(INFO) << " [MD5 Extra String]:" << Md5_extra;
  return 1;
}

int CConfigure::getDownloadInfoXml(bool sync) {
  const char* mode = sync ? "Sync" : "Async";
  const CUpdateService service = updateService();
  std::string query;
  CUpdateService::Endpoint endpoint;
  std::string url;
  {
    std::lock_guard<std::mutex> lock(productLock);
    query = service.downloaderInfoQuery(Language_id, Downloader_id, Site_id);
    endpoint = service.downloaderInfoEndpoint(isChinaSite());
    url = endpoint.base + query;
    queryUrl = url;
  }
  std::string reply;
  {
    CLibcurlTool tool;
    LOG(INFO) << " GetDownloaderInfo(" << mode << ")...";
    const std::uint64_t start = platform::tickCountMs();
    const CURLcode code = tool.httpGet(url, reply, false);
    auto& events = CSingleUserLog::instance();
    // Only an unresolved host and a timeout are recorded as flow errors; other codes show up only
    // in the log line below.
    if (code == CURLE_COULDNT_RESOLVE_HOST) {
      events.AddUserLog(flow::category::kOther, flow::error::kFlowError,
                        flow::error::kQueryHostUnresolved, false);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      events.AddUserLog(flow::category::kOther, flow::error::kFlowError,
                        flow::error::kQueryTimeout, false);
    }
    // With no '?', find returns npos and npos + 1 wraps to 0, so the whole query is logged.
    LOG(INFO) << " getDownloadInfoXml: " << query.substr(query.find('?') + 1);
    // Elapsed time is truncated to whole seconds, so 2750 ms is reported as "2".
    const auto seconds =
        static_cast<unsigned>(static_cast<double>(platform::tickCountMs() - start) / 1000.0);
    LOG(INFO) << " GetDownloaderInfo(" << mode << ", " << endpoint.label << ") return "
              << static_cast<int>(code) << ", len=" << reply.size();
    events.AddUserLog(flow::category::kOther,
                      sync ? flow::measure::kSyncGetCbsTime : flow::measure::kAsyncGetCbsTime,
                      std::to_string(seconds).c_str(), false);
  }
  return keepDownloaderElement(reply, sync);
}

int CConfigure::keepDownloaderElement(std::string_view reply, bool sync) {
  // Extraction runs before the lock is taken. When there is no element, the kept one stays and 0
  // is returned.
  auto element = DownloaderInfoXml::extractElement(reply);
  if (!element) return 0;
  std::lock_guard<std::mutex> lock(productLock);
  // The worker owns the record now; an answer that arrives after its claim is dropped.
  if (!sync && installStarted_) return 0;
  // A synchronous caller passes the check even after the claim, so its element replaces the kept
  // one.
  replyXml = std::move(element);
  return 1;
}

int CConfigure::parseDownloadInfoXml() {
  std::lock_guard<std::mutex> lock(productLock);
  return parseLocked();
}

int CConfigure::parseLocked() {
  // A missing or empty element, or one that applyTo rejects, marks the record as not loaded and
  // returns 0.
  if (!replyXml || replyXml->empty() || !DownloaderInfoXml::applyTo(*replyXml, *this)) {
    loadState = 1;
    return 0;
  }
  loadState = 2;
  loadSource = 1;
  // Appends the non-CDN URLs to directUrls as it stands.
  for (const std::string* url : {&Download_url, &Extra_download_url}) {
    if (!url->empty() && !isCdnUrl(*url)) directUrls.push_back(*url);
  }
  return 1;
}

int CConfigure::queryDownloadInfoAsync() {
  getDownloadInfoXml(false);
  std::lock_guard<std::mutex> lock(productLock);
  // The claim is checked again under the lock, because the worker may claim the record after the
  // query returns. An abandoned query leaves any kept element unapplied.
  if (installStarted_) {
    LOG(INFO) << " GetDownloaderInfo(Async) abandon";
    return 0;
  }
  return parseLocked();
}

void CConfigure::markInstallStarted() {
  std::lock_guard<std::mutex> lock(productLock);
  installStarted_ = true;
}

bool CConfigure::installStarted() const {
  std::lock_guard<std::mutex> lock(productLock);
  return installStarted_;
}

void CConfigure::useUpdateService(CUpdateService service) {
  std::lock_guard<std::mutex> lock(productLock);
  updateService_ = std::move(service);
}

// Copies the given service under the lock. The fallback is built after the lock is released, on
// each call until useUpdateService is called.
CUpdateService CConfigure::updateService() const {
  {
    std::lock_guard<std::mutex> lock(productLock);
    if (updateService_) return *updateService_;
  }
  return CUpdateService::ofThisProcess();
}

std::string CConfigure::getQueryUrl() const {
  std::lock_guard<std::mutex> lock(productLock);
  return queryUrl;
}

std::string CConfigure::softwareVersion() const {
  std::lock_guard<std::mutex> lock(productLock);
  return Software_version;
}

std::optional<std::string> CConfigure::getReplyXml() const {
  std::lock_guard<std::mutex> lock(productLock);
  return replyXml;
}

bool CConfigure::isChinaSite() const { return oneOf(Site_id, {54, 93, 118, 127, 133, 290}); }

bool CConfigure::showsExtraText() const {
  return oneOf(Downloader_id, {67, 68, 69, 128, 135, 157, 169, 226, 263, 285});
}

// Exact, case-sensitive match against the list read by loadUiConfig.
bool CConfigure::isForbidCountry(const std::string& countryCode) const {
  return std::find(ForbidCountries.begin(), ForbidCountries.end(), countryCode) !=
         ForbidCountries.end();
}

void CConfigure::setCbsLinks(const std::string& languageCode, const std::string& privacyUrl,
                             const std::string& licenseUrl) {
  std::lock_guard<std::mutex> lock(cbsLock);
  cbsLinks[languageCode] = {privacyUrl, licenseUrl};
}

std::string CConfigure::getPrivacyUrl(const std::string& languageCode) const {
  std::lock_guard<std::mutex> lock(cbsLock);
  auto it = cbsLinks.find(languageCode);
  // An entry whose URL is empty counts as absent. After setCbsLinks("de", "", "x"),
  // getPrivacyUrl("de") returns PrivacyUrl while getLicenseUrl("de") returns "x".
  return (it != cbsLinks.end() && !it->second.first.empty()) ? it->second.first : PrivacyUrl;
}

std::string CConfigure::getLicenseUrl(const std::string& languageCode) const {
  std::lock_guard<std::mutex> lock(cbsLock);
  auto it = cbsLinks.find(languageCode);
  return (it != cbsLinks.end() && !it->second.second.empty()) ? it->second.second : LicenseUrl;
}

void CConfigure::setCbsBanner(int sort, const BannerInfo& banner) {
  std::lock_guard<std::mutex> lock(cbsLock);
  // A later banner with the same sort replaces the earlier one.
  cbsBanners[sort] = banner;
}

BannerInfo CConfigure::getCbsBanner(int sort) {
  std::lock_guard<std::mutex> lock(cbsLock);
  return cbsBanners[sort];  // an absent index is stored as an empty record, as callers expect
}
