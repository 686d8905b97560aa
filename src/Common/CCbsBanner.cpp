/*
 * Fetches the content service's banner list and stores its pictures. GetCbsBanner builds the
 * signed banner URL, fetches and parses the reply through CCbsFetch and CCbsReply, and passes each
 * entry that has a picture URL to fetchPicture. fetchPicture downloads the picture into the work
 * folder and lets the loader decode it. Only after that does it record the banner's links and
 * local path in the configuration, under the banner's sort. A counter of stored pictures, shared
 * across these calls, decides the overall result.
 */
#include "src/Common/CCbsBanner.h"

#include <easylogging++.h>

#include "platform/Files.h"
#include "src/CConfigure/CConfigure.h"
#include "src/CDownLoadImpl.h"
#include "src/Common/CCbsFetch.h"
#include "src/Common/CCbsReply.h"
#include "src/EnumErrorCode.h"

CCbsBanner::CCbsBanner(CConfigure& config, CCbsRequestUrl urls, std::string workDir,
                       PictureLoader loader)
    : config_(config),
      urls_(std::move(urls)),
      workDir_(std::move(workDir)),
      loader_(std::move(loader)) {}

// The engine, without a label and without the minimum size of a package.
int CCbsBanner::download(const std::string& url, const std::string& path) {
  CDownLoadImpl engine;
  std::string summary;
  // The engine's result code is returned unchanged, and the caller compares it with EC_OK. The
  // summary text is discarded.
  return engine.SuperDownloadFile(url, path, summary, false, false);
}

// One banner: up to three downloads; true when it was stored.
bool CCbsBanner::fetchPicture(const CbsBannerEntry& banner, std::size_t index, std::size_t count,
                              int& done) {
  // The file name is the sort followed by the allow-listed extension, so sort 3 with ".png"
  // becomes 3.png in the work folder. Every attempt writes to this same path.
  const std::string path =
      platform::joinPath(workDir_, std::to_string(banner.sort) + banner.extension);
  for (int attempt = 0; attempt < 3; ++attempt) {
    LOG(INFO) << " Get Cbs Ban4: " << index << "/" << count << ", " << attempt << "/3";
    const int result = download(banner.banner_url, path);
    LOG(INFO) << " Get Cbs Ban5: " << result;
    if (result != EC_OK) continue;
    // A picture that downloaded but does not load ends this banner at once, with no further
    // attempt. A missing loader counts as a failure too.
    if (!loader_ || !loader_(path)) {
      LOG(INFO) << " Get Cbs Ban " << done << " Fail";
      return false;
    }
    ++done;
    LOG(INFO) << " Get Cbs Ban " << done << " Success";
    config_.setCbsBanner(banner.sort, BannerInfo{banner.banner_url, banner.jump_url, banner.prompt,
                                                 path, banner.sort});
    return true;
  }
  return false;
}

bool CCbsBanner::GetCbsBanner(EnumLanguage language) {
  const std::string url = urls_.GetBannerPicUrl(config_.MainPid, language);
  std::string body;
  if (!CCbsFetch::Get(url, " Get Cbs Ban1: ", body)) return false;
  const auto reply = CCbsReply::ParseBanners(body);
  if (!CCbsFetch::Usable(reply, body, " Get Cbs Ban2: ", " Get Cbs Ban fail: ")) return false;
  const std::size_t count = reply.entries.size();
  int done = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const CbsBannerEntry& banner = reply.entries[i];
    LOG(INFO) << " Get Cbs Ban3: " << banner.banner_url.size() << ", " << i << "/" << count;
    if (!banner.banner_url.empty()) fetchPicture(banner, i, count, done);
  }
  // Entries skipped for an empty URL, or whose picture failed, still count in `count`. So 3
  // entries with 2 stored gives false.
  return count > 0 && static_cast<std::size_t>(done) == count;
}
