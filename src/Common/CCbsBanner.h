#pragma once
// The banner list from the content service: each picture is downloaded into the work folder
// (as "<sort><extension>"), handed to the picture loader and stored in the configuration's
// content-service store. The window lets the carousel take the pictures only when every one of
// them arrived and loaded.
#include <functional>
#include <string>

#include "src/Common/CCbsRequestUrl.h"
#include "src/Common/EnumLanguage.h"

class CConfigure;
struct CbsBannerEntry;

class CCbsBanner {
public:
  // Loads a downloaded picture (the window's paint manager); false when it cannot.
  using PictureLoader = std::function<bool(const std::string& path)>;

  CCbsBanner(CConfigure& config, CCbsRequestUrl urls, std::string workDir, PictureLoader loader);

  // True when there were banners and every picture was downloaded and loaded: the window then
  // posts WM_BANNERS_READY.
  bool GetCbsBanner(EnumLanguage language);

private:
  bool fetchPicture(const CbsBannerEntry& banner, std::size_t index, std::size_t count, int& done);
  static int download(const std::string& url, const std::string& path);

  CConfigure& config_;
  CCbsRequestUrl urls_;
  std::string workDir_;
  PictureLoader loader_;
};
