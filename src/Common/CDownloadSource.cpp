/*
 * Chooses the package URL. checkRemotePath picks the first non-CDN URL of a list. check64BitLink
 * probes a "_64.exe" URL on 64-bit Windows and, on 404, swaps in a label URL from
 * replacementFor404 and records the switch as an event.
 */
#include "CDownloadSource.h"

// curl brings winsock2, which has to come before the logger's windows.h.
#include "src/CLibcurlTool.h"

#include <easylogging++.h>

#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/IConfigSource.h"
#include "src/Common/CCdnFailureCounter.h"
#include "src/FlowVocabulary.h"
#include "src/SingleUserLog.h"

CDownloadSource::CDownloadSource(const CCdnFailureCounter& cdnFailures, const IConfigSource& labels,
                                 CSingleUserLog& events, std::function<bool()> isWow64)
    : cdnFailures_(cdnFailures), labels_(labels), events_(events), isWow64_(std::move(isWow64)) {}

std::string CDownloadSource::checkRemotePath(const std::vector<std::string>& urls, int mode) const {
  // The counter is only reported in this mode; it decides nothing.
  LOG(INFO) << " isForbidCDN: " << (cdnFailures_.IsForbidCDN() ? 1 : 0);
  if (mode == 1) {
    for (const auto& url : urls) {
      if (isCdnUrl(url)) continue;
      LOG(INFO) << " UrlUsed: " << url;
      return url;
    }
  }
  LOG(INFO) << " checkRemotePath fail: " << -1;
  return {};
}

std::string CDownloadSource::replacementFor404() const {
  // An empty label names no package: it cannot stand in for the 64-bit URL.
  for (const char* key : {"Download_url", "Extra_download_url"}) {
    const auto text = labels_.text(key);
    if (!text) return {};
    if (!text->empty() && !isCdnUrl(*text)) return *text;
  }
  return {};
}

std::string CDownloadSource::check64BitLink(const std::string& url) const {
  // Only a "_64.exe" URL with an isWow64 function present and returning true costs a request;
  // every other URL is returned as is.
  if (url.find("_64.exe") == std::string::npos || !isWow64_ || !isWow64_()) return url;
  CLibcurlTool curl;
  if (!curl.hasHandle()) {
    LOG(INFO) << " Curl object create failed!";
    return url;
  }
  std::string headers;
  long httpCode = 0;
  const CURLcode code = curl.httpGet(url, 0, 2000, 1, headers, httpCode);
  LOG(INFO) << " Curl check 64Bit link, http code is " << httpCode << ", curl code is "
            << static_cast<int>(code);
  // Any code but 404, including 0 when the request failed, keeps the URL.
  if (httpCode != 404) return url;
  const std::string replacement = replacementFor404();
  if (replacement.empty()) return url;
  LOG(INFO) << " UrlUsed change to: " << replacement;
  events_.AddUserLog(flow::category::kDownload, flow::measure::k64PC32Link, "", false);
  return replacement;
}
