/*
 * Fetches the per-language privacy and terms links and writes them to the configuration. The
 * request goes through CCbsFetch, the body through CCbsReply::ParsePrivacy, and each language
 * entry ends in one setCbsLinks call. Flow errors go to the injected reporter, or to the
 * single-user log when none was given.
 */
#include "src/Common/CCbsPrivacy.h"

#include <easylogging++.h>

#include "src/CConfigure/CConfigure.h"
#include "src/Common/CCbsFetch.h"
#include "src/Common/CCbsReply.h"
#include "src/FlowVocabulary.h"
#include "src/SingleUserLog.h"

CCbsPrivacy::CCbsPrivacy(CConfigure& config, CCbsRequestUrl urls, FlowErrorReport report)
    : config_(config), urls_(std::move(urls)), report_(std::move(report)) {}

void CCbsPrivacy::report(const char* code) const {
  if (report_) {
    report_(code);
    return;
  }
  CSingleUserLog::instance().AddUserLog(flow::category::kOther, flow::error::kFlowError, code,
                                        false);
}

void CCbsPrivacy::GetCbsPrivacy() {
  const std::string url = urls_.GetPrivacyUrl(config_.MainPid);
  std::string body;
  if (!CCbsFetch::Get(url, " Get Cbs tcp1: ", body)) return;
  const auto reply = CCbsReply::ParsePrivacy(body);
  if (!CCbsFetch::Usable(reply, body, " Get Cbs tcp2: ", " Get Cbs tcp fail: ")) return;
  for (const CbsLinkEntry& entry : reply.entries) {
    std::string privacy;
    std::string licence;
    for (std::size_t i = 0; i < entry.urls.size(); ++i) {
      const CbsLinkUrl& link = entry.urls[i];
      LOG(INFO) << " Get Cbs tcp3: " << i << ", " << link.field << ", " << link.url.size();
      if (link.field == "tc") {
        // An empty terms link is reported and leaves `licence` unchanged. A later non-empty "tc"
        // link in the same entry would still set it.
        if (link.url.empty()) report(flow::error::kEmptyTermsLink);
        else licence = link.url;
      } else if (link.field == "p") {
        if (link.url.empty()) report(flow::error::kEmptyPrivacyLink);
        else privacy = link.url;
      }
    }
    // Runs for every language entry, even one where neither link was found; both strings are then
    // stored empty.
    config_.setCbsLinks(entry.langCode, privacy, licence);
  }
}
