/*
 * Answers the main window's install questions from plain inputs, with no window needed. The rules
 * are: which box a failed download shows, the creep timer period, the UTC+8 start-time labels, the
 * manual-download link, the install folder and the close code. Each function is static, reads only
 * its arguments (languageName also calls LanguageName) and keeps no state between calls.
 */
#include "src/Common/InstallWindowRules.h"

#include <cstdio>

#include "src/CConfigure/CConfigure.h"
#include "src/Common/EnumLanguage.h"

namespace {

constexpr int kNetworkDown = 9;
constexpr int kNoSpeed = 10;
constexpr int kCdnFail = 11;
constexpr std::int64_t kChinaOffsetSeconds = 8 * 3600;

}  // namespace

// The first check sets cdnFailed on every call, so a stale true from an earlier result is always
// cleared. Only result 11 sets it, and 11 also shares box 10 with result 10.
int InstallWindowRules::failBoxKind(int result, bool& cdnFailed) {
  cdnFailed = result == kCdnFail;
  if (result == kNetworkDown) return 9;
  if (result == kNoSpeed || result == kCdnFail) return 10;
  return 8;
}

// Integer division truncates at each step, so any total under 716800 bytes gives 0. For example,
// 1433600 bytes gives 20 after the first division, then 2, then 8 ms.
std::int64_t InstallWindowRules::setupCreepPeriodMs(std::uint64_t totalBytes) {
  return static_cast<std::int64_t>(((totalBytes / 71680) / 10) * 4);
}

InstallWindowRules::StartTime InstallWindowRules::startTimeLabels(std::time_t utcNow) {
  // A fixed zone without daylight saving: shift, then read the shifted moment as UTC.
  const std::time_t shifted = utcNow + kChinaOffsetSeconds;
  std::tm t{};
#ifdef _WIN32
  gmtime_s(&t, &shifted);
#else
  gmtime_r(&shifted, &t);
#endif
  // 64 bytes also fits the sign and the extra digits that snprintf writes for years wider than
  // four digits.
  char text[64];  // room for any year the type can hold
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  const std::string whole = text;
  // Characters 0 to 9 are "YYYY-MM-DD" and 11 to 12 are "hh". A UTC moment of 20:00 becomes 04:00
  // on the next day after the shift, so both labels move on.
  return {whole.substr(0, 10), whole.substr(11, 2)};
}

const char* InstallWindowRules::languageName(int index) {
  return LanguageName(static_cast<EnumLanguage>(index));
}

std::string InstallWindowRules::adviceLink(const std::string& usedUrl,
                                           const std::vector<std::string>& urls,
                                           int downloaderType, bool appendPackageName,
                                           const std::string& ownFileName) {
  std::string url = usedUrl;
  // The search runs only while no URL is chosen and stops at the first match. Types 1 and 3 take
  // the first non-CDN URL, type 2 the first CDN one, and any other type keeps the empty result.
  for (std::size_t i = 0; url.empty() && i < urls.size(); ++i) {
    const bool cdn = isCdnUrl(urls[i]);
    if (((downloaderType == 1 || downloaderType == 3) && !cdn) || (downloaderType == 2 && cdn))
      url = urls[i];
  }
  // An empty link never gets the suffix. A file name without '_' is left off even when appending
  // is asked for.
  if (!url.empty() && appendPackageName && ownFileName.find('_') != std::string::npos)
    url += "?package=" + ownFileName;
  return url;
}

std::string InstallWindowRules::installPath(const std::string& pathField,
                                            const std::string& productFolderName,
                                            char separator) {
  std::string path = pathField;
  if (separator == '\\')
    for (char& c : path)
      if (c == '/') c = '\\';
  // Any substring match counts as already naming the folder. An empty product folder name always
  // matches, so the path comes back unchanged.
  if (path.find(productFolderName) != std::string::npos) return path;
  return path + separator + productFolderName;
}

flow::CloseCode InstallWindowRules::closeCode(const WindowState& s) {
  // The order of the checks decides the code. A missing layout wins first, and page 1 without a
  // progress bar (-1) falls through to kOther.
  if (s.mainPage < 0 || s.innerPage < 0) return flow::closecode::kOther;
  if (s.mainPage == 0 && s.innerPage == 0) return flow::closecode::kStartPage;
  if (s.mainPage == 1 && s.progress >= 0) return flow::closecode::forProgress(s.progress);
  if (s.mainPage == 0 && s.innerPage == 1) {
    if (s.failLayoutVisible) return flow::closecode::kResultFailed;
    return s.launchPending ? flow::closecode::kLaunchPending : flow::closecode::kResultDone;
  }
  return flow::closecode::kOther;
}
