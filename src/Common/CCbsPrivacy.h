#pragma once
// The per-language privacy and terms links from the content service, stored in the
// configuration's content-service store. An empty link is reported as a flow error and stored
// empty, so the window falls back to the configured link.
#include <functional>

#include "src/Common/CCbsRequestUrl.h"

class CConfigure;

class CCbsPrivacy {
public:
  // Reports a flow error code ("DL004", "DL005"); by default to the event log.
  using FlowErrorReport = std::function<void(const char* code)>;

  CCbsPrivacy(CConfigure& config, CCbsRequestUrl urls, FlowErrorReport report = {});
  // Fetches and stores the links; every failure ends quietly after its log line.
  void GetCbsPrivacy();

private:
  void report(const char* code) const;

  CConfigure& config_;
  CCbsRequestUrl urls_;
  FlowErrorReport report_;
};
