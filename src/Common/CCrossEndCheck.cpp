/*
 * Runs the cross-end check. VerifyCrossEndId takes the identifier from the downloader's own file
 * name and builds a checkCross query on the service base. It fetches the query through request,
 * hands the body to CCrossEndReply::Parse, and through listEntries appends each usable entry not
 * limited in the user's country to the shared sub-program list. The file-scope mutex is held for
 * the whole check, and a list that is already filled ends a later check early. appendPackageName
 * is written only when the identifier is missing or the reply parsed.
 */
#include "src/Common/CCrossEndCheck.h"

// The HTTP library first: on Windows its socket header must come before the system header
// that the logging library includes.
#include "src/CLibcurlTool.h"

#include <easylogging++.h>

#include <mutex>

#include "platform/Files.h"
#include "src/CConfigure/CDeployment.h"
#include "src/Common/CCrossEndReply.h"
#include "src/Common/CRegionCheck.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "src/FuntionImpl/RemoteName.h"
#include "weblog/UrlEncoding.h"

namespace {

// Held for the whole of one check.
std::mutex g_oneCheckAtATime;

}  // namespace

CCrossEndCheck::CCrossEndCheck(CrossEndSetup setup, SubProgramList& list, CRegionCheck* region)
    : setup_(std::move(setup)), list_(list), region_(region) {}

std::string CCrossEndCheck::ServiceBase(const CDeployment& deployment,
                                        const LocalSettings& settings, bool chinaSite) {
  // The test environment wins over chinaSite: with TestEnv set, even a non-China site gets the
  // update_test_cn role.
  const char* role = settings.isTestEnv() ? "update_test_cn" : chinaSite ? "update_cn" : "update";
  return deployment.serviceUrl(role, settings);
}

std::optional<std::string> CCrossEndCheck::CrossEndId(const std::string& fileName) {
  // Example: "setup_abc.exe" gives "abc". "setup.exe" has no underscore and "a.b_c" has its last
  // dot before the underscore, so both give nullopt. "a_.exe" gives an empty identifier.
  const auto underscore = fileName.rfind('_');
  const auto dot = fileName.rfind('.');
  if (underscore == std::string::npos || dot == std::string::npos || dot < underscore)
    return std::nullopt;
  return fileName.substr(underscore + 1, dot - underscore - 1);
}

bool CCrossEndCheck::request(const std::string& url, std::string& body) {
  CLibcurlTool tool;
  if (!tool.hasHandle()) return false;
  LOG(INFO) << " Verify CEI step2";
  const CURLcode result = tool.httpGet(url, body, true);
  LOG(INFO) << " Verify CEI step3: " << result << ", " << body.size();
  // A transfer error, an empty body or a body without any "}" fails, since Parse reads only up to
  // the last "}".
  return result == CURLE_OK && !body.empty() && body.find('}') != std::string::npos;
}

bool CCrossEndCheck::limitedHere(const std::string& countryLimit) {
  if (countryLimit.empty() || !region_) return false;
  region_->IsNotSupport(true);
  const std::string country = region_->CountryCode();
  // A plain substring search: country "CN" is limited by "JP,CN". An empty country code is never
  // limited.
  return !country.empty() && countryLimit.find(country) != std::string::npos;
}

void CCrossEndCheck::listEntries(const CrossEndReply& reply) {
  for (const std::string& note : reply.rejected) LOG(INFO) << " Verify CEI skip: " << note;
  for (const CrossEndEntry& e : reply.entries) {
    if (limitedHere(e.country_limit)) continue;
    SubProgramEntry entry;
    entry.info.id = e.pid;
    entry.info.downloaded = false;
    entry.info.fileSize = e.file_size;
    entry.info.fileMd5 = e.file_md5;
    entry.info.launchName = e.launch_name;
    entry.info.installDir = e.install_dir;
    entry.url = e.download;
    // The local name is the download URL's last part, which Parse already required to be a bare
    // file name.
    entry.localPath = platform::joinPath(setup_.workDir, FuntionImpl::UrlFileName(e.download));
    entry.folder = e.install_dir;
    list_.append(std::move(entry));
  }
}

void CCrossEndCheck::VerifyCrossEndId(bool isToolkit, std::atomic<bool>& appendPackageName) {
  if (!isToolkit) {
    LOG(INFO) << " not Verify cross_end_id";
    return;
  }
  // Held until return, so a second caller waits here and then finds the list the first one filled.
  std::lock_guard<std::mutex> one(g_oneCheckAtATime);
  LOG(INFO) << " Verify CEI step1";
  // A check that ran while this one waited has listed the sub-programs already.
  if (!list_.empty()) {
    LOG(INFO) << " Verify CEI step6: " << (appendPackageName ? "1" : "0");
    return;
  }
  const auto id = CrossEndId(setup_.ownFileName);
  if (!id) {
    appendPackageName = false;
    LOG(INFO) << " Verify CEI step6: 0";
    return;
  }
  // package_type is 2 on 64-bit Windows and 1 otherwise; the identifier is percent-encoded because
  // it comes from a file name.
  const std::string url = setup_.serviceBase + "/download/checkCross?cross_end_id=" +
                          percentEncodeValue(*id) + "&package_type=" +
                          (setup_.is64BitWindows ? "2" : "1");
  std::string body;
  // A failed request leaves appendPackageName and the list untouched.
  if (request(url, body)) {
    const CrossEndReply reply = CCrossEndReply::Parse(body);
    LOG(INFO) << " Verify CEI step4: " << (reply.parsed ? 1 : 0) << ", " << reply.error.size();
    if (reply.parsed) {
      // Only status 200 sets the flag, but entries are listed for any parsed status, so a non-200
      // reply with data still fills the list.
      appendPackageName = reply.status == 200;
      if (reply.status != 200) LOG(INFO) << " Verify CEI fail: " << body;
      LOG(INFO) << " Verify CEI step5: " << reply.status << ", " << reply.dataCount;
      listEntries(reply);
    }
  }
  LOG(INFO) << " Verify CEI step6: " << (appendPackageName ? "1" : "0");
}
