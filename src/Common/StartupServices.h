#pragma once
// What the main window's start needs beyond an install attempt. A window made without a region
// check starts none of its start-up threads and sends none of its start events (the tests of
// the install flow make such windows).
#include <functional>
#include <optional>
#include <string>

#include "src/Common/CCbsRequestUrl.h"

class CRegionCheck;

struct StartupServices {
  CRegionCheck* region = nullptr;
  std::optional<CCbsRequestUrl> contentUrls;  // the content service, signed with the salt
  std::string crossEndBase;                   // the update service of the cross-end check
  std::string ownFileName;                    // the downloader's own file name
  // Moves the text log into the work folder (the installer's logger; tests keep theirs).
  std::function<void(const std::string& logFilePath)> useLogFile;
};
