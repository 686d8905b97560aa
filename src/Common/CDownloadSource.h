#pragma once
// Which URL the product package is downloaded from: the first direct (non-CDN) URL of the
// configuration, and on 64-bit Windows a fall-back to the 32-bit package when the server does
// not have the 64-bit one the configuration names.
#include <functional>
#include <string>
#include <vector>

class CCdnFailureCounter;
class CSingleUserLog;
class IConfigSource;

class CDownloadSource {
public:
  // labels: the embedded configuration's labels (Download_url, Extra_download_url).
  // isWow64: whether this 32-bit process runs on 64-bit Windows.
  CDownloadSource(const CCdnFailureCounter& cdnFailures, const IConfigSource& labels,
                  CSingleUserLog& events, std::function<bool()> isWow64);

  // Mode 1 (the only one there is): the first URL of the list that is not a CDN URL, or ""
  // when there is none. Any other mode gives "".
  std::string checkRemotePath(const std::vector<std::string>& urls, int mode) const;
  // The URL to download from. Only a "_64.exe" URL on 64-bit Windows is asked about, with a
  // header request; when the server answers 404 the first non-CDN label of Download_url and
  // Extra_download_url takes its place. Transfer errors and other answers keep the URL.
  std::string check64BitLink(const std::string& url) const;

private:
  std::string replacementFor404() const;

  const CCdnFailureCounter& cdnFailures_;
  const IConfigSource& labels_;
  CSingleUserLog& events_;
  std::function<bool()> isWow64_;
};
