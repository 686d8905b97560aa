#pragma once
// The product configuration record: everything that makes the generic installer the installer
// of one product. One per process, created by the main window and kept until the end.
//
// The asynchronous downloader-info query and the install worker both write the product fields,
// the query URL and the kept reply; productLock guards all of them. The worker claims the record
// with markInstallStarted() before it looks at the product fields; from then on the
// asynchronous query keeps and applies nothing, so the worker reads its own writes only.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/CConfigure/CUpdateService.h"

class IConfigSource;

struct BannerInfo {
  std::string banner_url;  // image URL
  std::string jump_url;    // opened on click
  std::string prompt;
  std::string imagePath;   // local copy of the image
  int sort = 0;
};

// A URL that contains "cdn." or "dl." anywhere (case-sensitive).
bool isCdnUrl(const std::string& url);

class CConfigure {
public:
  int loadState = 1;   // 1 product fields not loaded, 2 loaded
  int loadSource = 0;  // 0 nothing, 1 update-service XML, 2 embedded file
  std::int64_t Filesize = 0;
  int Downloader_id = 0;
  int Software_id = 0;
  int Site_id = 0;
  int Language_id = 0;
  int Gif_duration = 0;
  int NeedStart_flag = 0;
  int admin_flag = 0;
  int MainPid = 0;
  int IsToolkit = 0;
  int StartSubProgram = 0;
  std::uint32_t theme_color = 0;
  std::string Software_name;
  std::string Software_version;
  std::string Process_name;
  std::string Install_url;
  std::string Extra_download_url;
  std::string Banner_url;
  std::string Licensefile_url;
  std::string Md5;
  std::string Download_url;
  std::string Cnet_download_url;
  std::string Md5_extra;
  std::vector<std::string> Language_str;
  std::vector<std::string> ForbidCountries;
  std::vector<std::string> directUrls;
  int Downloader_type = 3;
  std::string PrivacyUrl;
  std::string LicenseUrl;

  // The window-start subset; leaves loadState and loadSource alone.
  void loadUiConfig(const IConfigSource& source);
  // The full product set from the embedded file; returns 1.
  int loadFromFile(const IConfigSource& source);
  // Clears the product fields; returns 1.
  int resetContent();
  // Logs the record; returns 1.
  int printContent() const;

  // Asks the update service for this downloader's record and keeps the reply's <Downloader>
  // element; 1 when one was kept. sync names the caller in the log and the timing event; the
  // asynchronous form keeps nothing once the install worker has claimed the record.
  int getDownloadInfoXml(bool sync);
  // What getDownloadInfoXml does with the reply's body: keeps its <Downloader> element, the
  // former one staying when there is none; 1 when one was kept.
  int keepDownloaderElement(std::string_view reply, bool sync);
  // Copies the kept element into the product fields; 1 when it was applied.
  int parseDownloadInfoXml();
  // The start-up query: getDownloadInfoXml(false), then the parse unless the install worker has
  // claimed the record meanwhile (then " GetDownloaderInfo(Async) abandon"). Returns the parse's
  // result, 0 when abandoned.
  int queryDownloadInfoAsync();
  // The install worker's claim on the product fields.
  void markInstallStarted();
  bool installStarted() const;
  // The service getDownloadInfoXml asks; until one is given, the executable's own deployment
  // and settings file, looked up on each query.
  void useUpdateService(CUpdateService service);

  bool isChinaSite() const;
  bool showsExtraText() const;
  bool isForbidCountry(const std::string& countryCode) const;

  // The content-service store, guarded by cbsLock.
  void setCbsLinks(const std::string& languageCode, const std::string& privacyUrl,
                   const std::string& licenseUrl);
  std::string getPrivacyUrl(const std::string& languageCode) const;
  std::string getLicenseUrl(const std::string& languageCode) const;
  void setCbsBanner(int sort, const BannerInfo& banner);
  BannerInfo getCbsBanner(int sort);

  // The last downloader-info query URL.
  std::string getQueryUrl() const;
  // Software_version under the record's lock, for threads other than the one that writes it.
  std::string softwareVersion() const;
  // The kept <Downloader> element, if any.
  std::optional<std::string> getReplyXml() const;

private:
  int resetLocked();
  int parseLocked();
  CUpdateService updateService() const;

  mutable std::mutex productLock;
  std::string queryUrl;
  std::optional<std::string> replyXml;
  bool installStarted_ = false;
  std::optional<CUpdateService> updateService_;

  mutable std::mutex cbsLock;
  std::map<int, BannerInfo> cbsBanners;
  std::map<std::string, std::pair<std::string, std::string>> cbsLinks;
};
