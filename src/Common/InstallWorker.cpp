/*
 * Runs one install attempt from configuration to launch and reports each stage as a user event and
 * a funnel step. run checks disk space, picks a URL and downloads the package with retries. For
 * toolkits it also fetches sub-programs, then hands off to installPackage, which verifies the
 * package, starts it from a held file and waits for it in slices. Progress reaches the window
 * through onDownloadProgress, which the download engine calls once run registers it as the sink.
 * The worker also sets shared fields (subProgramIndex, packageSize, setupStarted, setupFinished,
 * the advice URL) and posts messages for the window to act on.
 */
#include "src/Common/InstallWorker.h"

// libcurl's headers bring winsock2.h, which must come before the logger's windows.h.
#include "src/CLibcurlTool.h"

#include <easylogging++.h>

#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/FileHold.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "src/CConfigure/CConfigure.h"
#include "src/CLibcurlTool.h"
#include "src/Common/CDiskSpaceCheck.h"
#include "src/Common/CDownloadSource.h"
#include "src/Common/CPackageNaming.h"
#include "src/Common/ExceptionReport.h"
#include "src/Common/IInstallWindow.h"
#include "src/Common/InstallCommandLine.h"
#include "src/Common/InstallMeasures.h"
#include "src/Common/InstallMessages.h"
#include "src/Common/PackageCache.h"
#include "src/Common/ProgressShare.h"
#include "src/Common/SubProgramList.h"
#include "src/FlowVocabulary.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "src/SingleUserLog.h"

using std::chrono::steady_clock;

namespace {

// Main package tries. The loop stops at the first result of 1.
constexpr int kDownloadAttempts = 4;
// Tries per sub-program. An entry missing from the list also uses up a try.
constexpr int kSubProgramTries = 3;
// Anything shorter, including an empty string, counts as no usable URL.
constexpr int kMinUrlLength = 5;
constexpr const char* kReplaceBoxTitle = "提示";
constexpr const char* kReplaceBoxText =
    "程序包下载已完成且通过了校验，请手动替换程序包再继续。程序包路径是：\r\n";

// A tail longer than the text gives false, and an empty tail gives true.
bool endsWith(const std::string& text, const char* tail) {
  const std::string t(tail);
  return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

// Uses the reentrant per-platform call. The result names the install log.
std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
#ifdef _WIN32
  localtime_s(&t, &now);
#else
  localtime_r(&now, &t);
#endif
  return t;
}

// Flow error of a download result; nullptr for success.
const char* downloadError(int result) {
  // Result 1 is the only success. Every code not listed maps to the generic download error.
  switch (result) {
    case 1: return nullptr;
    case 9: return flow::error::kNetworkDown;
    case 10: return flow::error::kNoSpeed;
    case 6: return flow::error::kNoLength;
    case 13: return flow::error::kTooManyRedirects;
    default: return flow::error::kDownloadOther;
  }
}

void removeIfThere(const std::string& path) {
  if (platform::fileExists(path)) platform::removeFile(path);
}

}  // namespace

// The window and the shared block are kept by reference and must outlive the worker.
InstallWorker::InstallWorker(InstallServices services, IInstallWindow& window,
                             InstallShared& shared, InstallAttempt attempt, InstallTimings timings)
    : services_(std::move(services)), window_(window), shared_(shared),
      attempt_(std::move(attempt)), timings_(timings) {}

// Returns kFailed, kAppDownloaded or kInstalled. Each failure path first posts a message, so the
// window always learns how the attempt ended.
unsigned InstallWorker::run() {
  const auto t0 = steady_clock::now();
  // Index 0 marks the main package. onDownloadProgress uses it to record packageSize and to choose
  // its share of the bar.
  shared_.subProgramIndex = 0;
  shared_.abandonAsyncConfig = true;
  services_.config.markInstallStarted();
  loadConfiguration();
  CConfigure& config = services_.config;
  if (!roomForPackage()) {
    window_.postInstallMessage(installmsg::kNoSpace, 0);
    return kFailed;
  }
  std::string tempFolder;
  if (!services_.naming.TemporaryFolder(tempFolder)) {
    // Without a folder for the package the attempt cannot go on; the window is told, so that
    // it does not stay on the progress page.
    LOG(INFO) << " Create temp folder failed";
    // Result 7 is posted as the download-failed code for a missing temp folder.
    window_.postInstallMessage(installmsg::kDownloadFailed, 7);
    return kFailed;
  }
  const std::string url = chooseUrl();
  if (url.size() < kMinUrlLength) {
    config.loadState = 1;
    flowError(flow::error::kNoUsableUrl);
    window_.postInstallMessage(installmsg::kDownloadFailed, installmsg::kNoUsableUrlResult);
    return kFailed;
  }
  LOG(INFO) << " Speed-Test Totally Take "
            << std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - t0).count()
            << " ms";
  // reportDownloadEnd measures from here, so sub-program downloads count in the speed and the time
  // bucket.
  downloadStart_ = steady_clock::now();
  const Paths paths = packagePaths(tempFolder);
  consumePackageCache(paths.package);
  // From here on, SuperDownloadFile calls feed onDownloadProgress.
  engine_.setProgressSink(this);
  // With the configuration loaded from file, any earlier package and its .xml are removed so the
  // download starts fresh. installPackage also skips the MD5 check for this source.
  if (config.loadSource == 2) {
    LOG(INFO) << " Configure Load From File, clearAppData Before Download! ";
    removeIfThere(paths.package);
    removeIfThere(paths.package + ".xml");
  }
  const bool cdnUrl = isCdnUrl(url);
  event(flow::category::kDownload, flow::step::kDownloading, retryLabel());
  step(flow::stage::kDownloading, flow::stepindex::kDownloading, flow::coreaction::kDownloading);
  bool firstAttemptWon = false;
  const int result = downloadPackage(url, paths.package, firstAttemptWon);
  std::int64_t extraBytes = 0;
  // A retried attempt always reports kRetry. Otherwise a win on the first try reports kFirst, and
  // anything else reports kAutoRetry, including four failures.
  event(flow::category::kDownload, flow::step::kDownFinish,
        attempt_.retried ? flow::retry::kRetry
                         : firstAttemptWon ? flow::retry::kFirst : flow::retry::kAutoRetry);
  step(flow::stage::kDownloading, flow::stepindex::kDownFinish, flow::coreaction::kDownFinish);
  event(flow::category::kOther, flow::measure::kMDownloadTime,
        InstallMeasures::seconds(secondsSince(downloadStart_)));
  // Sub-programs are fetched even when the main download failed. Their sizes go into the reported
  // speed.
  if (attempt_.isToolkit) downloadSubPrograms(extraBytes);
  reportDownloadEnd(extraBytes, cdnUrl);
  if (result != 1) {
    window_.postInstallMessage(installmsg::kDownloadFailed, static_cast<std::uintptr_t>(result));
    return kFailed;
  }
  // Without an ".exe" extra URL the package went to the work directory and is not run. The attempt
  // ends as an app download.
  if (!endsWith(config.Extra_download_url, ".exe")) {
    window_.postInstallMessage(installmsg::kAppDownloaded, 0);
    LOG(INFO) << "APP DownloaderSucceed";
    return kAppDownloaded;
  }
  return installPackage(paths.package);
}

// The configuration is fetched and parsed only when loadState is not already 2. A state still not
// 2 after parsing falls back to the file. The wait timer runs only around the fetch.
void InstallWorker::loadConfiguration() {
  CConfigure& config = services_.config;
  if (config.loadState != 2) {
    window_.requestTimer(installmsg::kConfigWaitTimer, installmsg::kConfigWaitTimerMs);
    config.getDownloadInfoXml(true);
    window_.requestKillTimer(installmsg::kConfigWaitTimer);
    config.parseDownloadInfoXml();
    if (config.loadState != 2) config.loadFromFile(services_.labels);
  }
  if (config.loadState == 2) config.printContent();
}

// Space is checked only for a loaded configuration with source 1, and every other case passes. A
// short temp drive fails at once. A short install drive moves both paths to the roomiest drive and
// asks once more. Only a second install-drive shortage reports kNoDiskSpace with the free bytes.
bool InstallWorker::roomForPackage() {
  const CConfigure& config = services_.config;
  if (config.loadState != 2 || config.loadSource != 1) return true;
  std::uint64_t free = 0;
  int verdict = services_.space.EnoughFreeSpace(true, config.Filesize, free, attempt_.installFolder);
  if (verdict == CDiskSpaceCheck::kTempDriveTooSmall) return false;
  if (verdict != CDiskSpaceCheck::kInstallDriveTooSmall) return true;
  // Move the install path to the roomiest drive, tell the window, and ask again.
  attempt_.pathField = services_.space.MovedToRoomiestDrive(attempt_.pathField);
  attempt_.installFolder = services_.space.MovedToRoomiestDrive(attempt_.installFolder);
  window_.installPathMoved(attempt_.pathField);
  verdict = services_.space.EnoughFreeSpace(true, config.Filesize, free, attempt_.installFolder);
  if (verdict == CDiskSpaceCheck::kTempDriveTooSmall) return false;
  if (verdict != CDiskSpaceCheck::kInstallDriveTooSmall) return true;
  flowError(flow::error::kNoDiskSpace);
  event(flow::category::kOther, flow::measure::kNoEnoughSpace,
        flow::measure::kNoEnoughSpaceInstallPrefix + std::to_string(free));
  return false;
}

// The 64-bit check is skipped for an empty choice. The advice URL is stored even when empty, so
// adviceLink can fall back to the configuration.
std::string InstallWorker::chooseUrl() {
  const std::string chosen = services_.source.checkRemotePath(services_.config.directUrls, 1);
  const std::string url = chosen.empty() ? chosen : services_.source.check64BitLink(chosen);
  shared_.setAdviceUrl(url);
  return url;
}

InstallWorker::Paths InstallWorker::packagePaths(const std::string& tempFolder) const {
  const CConfigure& config = services_.config;
  // The temp folder is used for an ".exe" extra URL and the work directory otherwise. The file
  // name comes from the software version.
  const std::string folder = endsWith(config.Extra_download_url, ".exe")
                                 ? tempFolder
                                 : platform::joinPath(shared_.workDir(), "");
  return {tempFolder,
          platform::joinPath(folder, services_.naming.PackageFileName(config.Software_version))};
}

void InstallWorker::consumePackageCache(const std::string& package) {
  const CConfigure& config = services_.config;
  PackageCache::check(package, config.Software_version, config.Md5, config.Md5_extra);
}

// Each failed try reports its flow error and code label, and result 13 also sends a redirect
// exception report. The last result is returned. firstAttemptWon is written only on success, so
// the caller's false stays after four failures.
int InstallWorker::downloadPackage(const std::string& url, const std::string& package,
                                   bool& firstAttemptWon) {
  int result = 0;
  for (int attempt = 1; attempt <= kDownloadAttempts; ++attempt) {
    std::string summary;
    result = engine_.SuperDownloadFile(url, package, summary, true, true);
    // The CDN summary is reported for failed and successful tries alike.
    if (!summary.empty()) event(flow::category::kOther, flow::measure::kCdnInfo, summary);
    if (const char* code = downloadError(result)) {
      flowError(code);
      if (result == 13) sendExceptionReport(static_cast<int>(ExceptionReport::Kind::TooManyRedirects));
      event(flow::category::kOther, flow::measure::kDownErrorCode,
            flow::measure::kDownErrorLabelPrefix + std::to_string(result));
    }
    if (result == 1) {
      if (attempt > 1) LOG(INFO) << " Download succeeded after retries: " << attempt - 1;
      firstAttemptWon = attempt == 1;
      break;
    }
  }
  return result;
}

// Speed is the package size plus the sub-program bytes over the milliseconds since downloadStart_.
// bucketTime_ set here is the start of the total that finish logs.
void InstallWorker::reportDownloadEnd(std::int64_t extraBytes, bool cdnUrl) {
  step(flow::stage::kDownloading, flow::stepindex::kBeginEnd, flow::funnel::kCoreFuncEnd);
  const auto elapsedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - downloadStart_)
          .count();
  event(flow::category::kOther, flow::measure::kDownloadSpeed,
        InstallMeasures::downloadSpeed(shared_.packageSize + extraBytes, elapsedMs));
  const std::int64_t seconds = secondsSince(downloadStart_);
  const std::string bucket = InstallMeasures::durationBucket(seconds);
  bucketTime_ = steady_clock::now();
  LOG(INFO) << " Download Totally Takes about " << bucket << " And Send To Server";
  event(flow::category::kDownloadTime, cdnUrl ? flow::measure::kCdn : flow::measure::kServer, bucket);
  event(flow::category::kOther, flow::measure::kDownloadTime, InstallMeasures::seconds(seconds));
}

unsigned InstallWorker::installPackage(const std::string& package) {
  const CConfigure& config = services_.config;
  const auto t2 = steady_clock::now();
  // setupStarted stays 0 during verification and becomes 1 once the checks end.
  shared_.setupStarted = 0;
  window_.postInstallMessage(installmsg::kVerifyStarted, 0);
  event(flow::category::kDownload, flow::step::kMd5CheckStart, "");
  step(flow::stage::kMd5Check, flow::stepindex::kBeginEnd, flow::funnel::kCoreFuncStart);
  step(flow::stage::kMd5Check, flow::stepindex::kMd5CheckStart, flow::coreaction::kMd5CheckStart);
  platform::FileHold hold;
  platform::markExecutable(package);  // before the hold: the change would count as a change
  // An MD5 result of 1 is a match. Source 2 skips the check and counts as a match.
  const bool md5Ok = config.loadSource == 2 ||
                     engine_.checkMD5(package, config.Md5, config.Md5_extra, config.Software_version) == 1;
  LOG(INFO) << " after md5 ";
  // The bytes that are verified are the bytes that run: the file stays held from here until
  // its process has started.
  bool signatureOk = hold.hold(package) &&
                     FuntionImpl::VerifyEmbeddedSignature(hold.runPath(), services_.signaturePolicy);
  event(flow::category::kDownload, flow::step::kMd5CheckFinish, "");
  event(flow::category::kOther, flow::measure::kMMd5CheckTime, InstallMeasures::seconds(secondsSince(t2)));
  step(flow::stage::kMd5Check, flow::stepindex::kMd5CheckFinish, flow::coreaction::kMd5CheckFinish);
  // Sub-programs are verified inside the MD5 stage. A failure only drops that sub-program from
  // installation.
  if (attempt_.isToolkit) verifySubPrograms();
  event(flow::category::kOther, flow::measure::kMd5CheckTime, InstallMeasures::seconds(secondsSince(t2)));
  step(flow::stage::kMd5Check, flow::stepindex::kBeginEnd, flow::funnel::kCoreFuncEnd);
  shared_.setupStarted = 1;
  // The replace box appears only after a good signature with the setting on. The MD5 result is not
  // taken again after the swap.
  if (signatureOk && services_.settings.isReplacePackage()) {
    // A tester swaps the package now: what runs is checked again after the box.
    hold.release();
    window_.showReplacePackageBox(kReplaceBoxTitle, kReplaceBoxText + package);
    signatureOk = hold.hold(package) &&
                  FuntionImpl::VerifyEmbeddedSignature(hold.runPath(), services_.signaturePolicy);
  }
  // Every failed check is reported. Only a failed signature ends the attempt, and an MD5 mismatch
  // alone goes on to install.
  if (!md5Ok || !signatureOk) {
    const auto kind = ExceptionReport::forVerification(md5Ok, signatureOk);
    flowError(kind == ExceptionReport::Kind::Md5AndSignature ? flow::error::kMd5AndSignatureFailed
              : kind == ExceptionReport::Kind::Md5            ? flow::error::kMd5Mismatch
                                                              : flow::error::kSignatureInvalid);
    sendExceptionReport(static_cast<int>(kind));
  }
  if (!signatureOk) {
    window_.postInstallMessage(installmsg::kSignatureFailed, 0);
    return kFailed;
  }
  const auto t3 = steady_clock::now();
  const auto tempPath = platform::longTempPath();
  // With no long temp path the log path stays empty and the command line is built without it.
  const std::optional<std::string> logPath =
      tempPath ? std::optional<std::string>(platform::joinPath(
                     *tempPath, InstallCommandLine::installLogName(config.Software_name, localNow())))
               : std::nullopt;
  const std::string commandLine = InstallCommandLine::forPackage(
      attempt_.installFolder, InstallCommandLine::languageCode(attempt_.languageIndex, config.Downloader_id),
      logPath,
      InstallCommandLine::trackingValue(attempt_.appendPackageName,
                                        platform::fileNameOf(services_.modulePath)));
  LOG(INFO) << " [Download File Path]: " << package;
  LOG(INFO) << " [Start Install CmdLine]: " << commandLine;
  event(flow::category::kDownload, flow::step::kProgramInstall, retryLabel());
  step(flow::stage::kInstalling, flow::stepindex::kBeginEnd, flow::funnel::kCoreFuncStart);
  step(flow::stage::kInstalling, flow::stepindex::kProgramInstall, flow::coreaction::kProgramInstall);
  platform::Process process;
  // The file must still match what was verified. A changed file is not started and is logged in
  // place of the process error.
  const bool unchanged = hold.unchanged();
  const bool started = unchanged && process.start(hold.runPath(), commandLine);
  if (!started)
    LOG(INFO) << " CreateProcess failed: " << (unchanged ? process.error() : "the package changed after its check");
  hold.release();
  shared_.setupStarted = 1;
  shared_.setupFinished = 0;
  window_.postInstallMessage(installmsg::kSetupStarted, 0);
  waitCount_ = 0;
  // Any wait result other than Ended keeps the loop going. Failure comes once waitCount_ passes
  // maxWaitSlices, after maxWaitSlices + 2 timed-out slices. With a maximum of 3, the fifth
  // time-out ends it.
  while (!started || process.wait(timings_.waitSlice) != platform::Process::Wait::Ended) {
    // A process that never started ends the wait at once, as a time-out.
    if (!started || waitCount_ > timings_.maxWaitSlices) {
      flowError(flow::error::kInstallTimeout);
      step(flow::stage::kInstalling, flow::stepindex::kBeginEnd, flow::funnel::kCoreFuncEnd);
      LOG(INFO) << " Cmd nWaitSeconds timed out: " << waitCount_;
      window_.postInstallMessage(installmsg::kSetupTimeout, 0);
      return kFailed;
    }
    ++waitCount_;
  }
  event(flow::category::kOther, flow::measure::kMInstallTime, InstallMeasures::seconds(secondsSince(t3)));
  step(flow::stage::kInstalling, flow::stepindex::kProgramFinish, flow::coreaction::kProgramFinish);
  // Sub-programs install after the main package ends and before setupFinished is set to 1.
  if (attempt_.isToolkit) installSubPrograms();
  shared_.setupFinished = 1;
  LOG(INFO) << " Cmd Finished, nWaitSeconds: " << waitCount_;
  event(flow::category::kDownload, flow::step::kProgramFinish, retryLabel());
  step(flow::stage::kInstalling, flow::stepindex::kBeginEnd, flow::funnel::kCoreFuncEnd);
  event(flow::category::kOther, flow::measure::kInstallTime, InstallMeasures::seconds(secondsSince(t3)));
  if (!config.Software_version.empty())
    event(flow::category::kOther, flow::measure::kProductVersion, config.Software_version);
  finish(package);
  return kInstalled;
}

// Opens the product page if there is one, records the language and posts the finished message.
// Auto-run then removes the package files, opens the module path and asks the window to close.
void InstallWorker::finish(const std::string& package) {
  if (!attempt_.productPageUrl.empty()) {
    LOG(INFO) << " Open Url: " << attempt_.productPageUrl;
    platform::shellOpenUrl(attempt_.productPageUrl);
  }
  window_.recordProductLanguage();
  window_.postInstallMessage(installmsg::kInstallFinished, 0);
  const double minutes =
      std::chrono::duration<double>(steady_clock::now() - bucketTime_).count() / 60.0;
  char text[32];
  // The minutes are cut to two decimals, then printed with one. For example, 2.349 becomes 2.34
  // and prints "2.3".
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(static_cast<long long>(minutes * 100)) / 100);
  LOG(INFO) << " Install Totally Take " << text << " minutes And Send To Server";
  if (services_.settings.isAutoRun()) {
    LOG(INFO) << " Force Exit 1";
    std::this_thread::sleep_for(timings_.autoRunPause);
    LOG(INFO) << " Force Exit 2";
    removeIfThere(package);
    LOG(INFO) << " Force Exit 3";
    removeIfThere(package + ".xml");
    LOG(INFO) << " Force Exit 4";
    removeIfThere(package + ".db");
    LOG(INFO) << " Force Exit 5";
    platform::shellOpenPath(services_.modulePath);
    LOG(INFO) << " Force Exit 6";
    window_.requestClose();
    LOG(INFO) << " Force Exit 7";
    LOG(INFO) << " Force Exit 8";
  }
  // This runs even after auto-run has asked the window to close.
  if (services_.config.NeedStart_flag == 1) window_.postInstallMessage(installmsg::kStartProduct, 0);
}

// The cross-end check fills the lists while the worker runs: wait a little for an entry.
bool InstallWorker::waitForListEntry(std::size_t index, bool urls) {
  // Each check takes a fresh snapshot. An index out of range or an empty field counts as not
  // ready. After maxListChecks checks, separated by listCheck sleeps, it gives up with false, and
  // the callers go on regardless.
  for (int check = 0; check < timings_.maxListChecks; ++check) {
    const auto entries = services_.subPrograms.snapshot();
    if (index < entries.size() && !(urls ? entries[index].url : entries[index].folder).empty())
      return true;
    std::this_thread::sleep_for(timings_.listCheck);
  }
  return false;
}

// The first folder is awaited once, and the count is read once before the loop. Each sub-program
// raises subProgramIndex before its download, so the first one reports index 1 to
// onDownloadProgress.
void InstallWorker::downloadSubPrograms(std::int64_t& extraBytes) {
  waitForListEntry(0, false);
  const std::size_t count = services_.subPrograms.size();
  for (std::size_t i = 0; i < count; ++i) {
    ++shared_.subProgramIndex;
    waitForListEntry(i, true);
    const int k = static_cast<int>(i);
    for (int attempt = 1; attempt <= kSubProgramTries; ++attempt) {
      LOG(INFO) << " SubProgram Info: " << i << "/" << count << ", " << attempt << "/3";
      const auto entries = services_.subPrograms.snapshot();
      if (i >= entries.size()) {
        LOG(INFO) << " SubProgram no url: ";
        // A missing or incomplete entry skips this try without a new wait.
        continue;
      }
      const SubProgramEntry& entry = entries[i];
      if (entry.url.empty() || entry.localPath.empty()) {
        LOG(INFO) << " SubProgram url no length: ";
        continue;
      }
      const std::string id = std::to_string(entry.info.id);
      event(flow::category::kDownload, flow::step::kDownloadingToolkit, id);
      step(flow::stage::kDownloading, flow::stepindex::downloadingOf(k),
           flow::coreaction::forSubProgram(flow::coreaction::kDownloading, id), true);
      // atoll gives 0 for a size that is not a number.
      extraBytes += std::atoll(entry.info.fileSize.c_str());
      std::string summary;
      const int r = engine_.SuperDownloadFile(entry.url, entry.localPath, summary, true, true);
      if (!summary.empty()) event(flow::category::kOther, flow::measure::kCdnInfo, summary);
      // Success marks the entry downloaded, which verifySubPrograms and installSubPrograms look
      // for.
      if (r == 1) {
        services_.subPrograms.markDownloaded(i, true);
        event(flow::category::kDownload, flow::step::kDownFinishToolkit, id);
        step(flow::stage::kDownloading, flow::stepindex::downFinishOf(k),
             flow::coreaction::forSubProgram(flow::coreaction::kDownFinish, id), true);
        break;
      }
      event(flow::category::kOther, flow::measure::kDownErrorToolkit,
            flow::measure::kDownErrorLabelPrefix + std::to_string(r));
      // A redirect loop counts as "other" here: the redirect code is the main package's.
      const char* code = r == 13 ? flow::error::kDownloadOther : downloadError(r);
      event(flow::category::kOther, flow::error::kFlowErrorToolkit, code);
      LOG(INFO) << " SubProgram Download Fail: " << r << ", " << i << ", " << count << ", " << attempt;
    }
  }
}

// A sub-program whose MD5 (when the service gave one) or signature fails is not installed: it
// is reported with the toolkit's "other" code and marked as not downloaded.
void InstallWorker::verifySubPrograms() {
  // Works on one snapshot and skips entries not marked downloaded. An empty MD5 counts as a match,
  // and the signature is always checked on the local path.
  const auto entries = services_.subPrograms.snapshot();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const SubProgramEntry& entry = entries[i];
    if (!entry.info.downloaded) continue;
    const std::string id = std::to_string(entry.info.id);
    const int k = static_cast<int>(i);
    event(flow::category::kDownload, flow::step::kMd5CheckStartToolkit, id);
    step(flow::stage::kMd5Check, flow::stepindex::md5CheckStartOf(k),
         flow::coreaction::forSubProgram(flow::coreaction::kMd5CheckStart, id), true);
    const bool md5Ok = entry.info.fileMd5.empty() ||
                       engine_.checkMD5(entry.localPath, entry.info.fileMd5, "", "") == 1;
    const bool signatureOk =
        FuntionImpl::VerifyEmbeddedSignature(entry.localPath, services_.signaturePolicy);
    if (!md5Ok || !signatureOk) {
      LOG(INFO) << " SubProgram verification failed, skipped: " << id << " md5 " << md5Ok
                << " signature " << signatureOk;
      event(flow::category::kOther, flow::error::kFlowErrorToolkit, flow::error::kDownloadOther);
      services_.subPrograms.markDownloaded(i, false);
    }
    event(flow::category::kDownload, flow::step::kMd5CheckFinishToolkit, id);
    step(flow::stage::kMd5Check, flow::stepindex::md5CheckFinishOf(k),
         flow::coreaction::forSubProgram(flow::coreaction::kMd5CheckFinish, id), true);
  }
}

// The language code is built once for all entries. Each downloaded entry installs into its own
// folder under the install folder.
void InstallWorker::installSubPrograms() {
  const auto entries = services_.subPrograms.snapshot();
  const std::string language =
      InstallCommandLine::languageCode(attempt_.languageIndex, services_.config.Downloader_id);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const SubProgramEntry& entry = entries[i];
    if (!entry.info.downloaded) continue;
    const std::string id = std::to_string(entry.info.id);
    const int k = static_cast<int>(i);
    event(flow::category::kDownload, flow::step::kProgramInstallToolkit, id);
    step(flow::stage::kInstalling, flow::stepindex::programInstallOf(k),
         flow::coreaction::forSubProgram(flow::coreaction::kProgramInstall, id), true);
    const std::string commandLine = InstallCommandLine::forSubProgram(
        platform::joinPath(attempt_.installFolder, entry.folder), language, entry.localPath);
    LOG(INFO) << " [Download File Path]: " << entry.localPath;
    LOG(INFO) << " [Start Install CmdLine]: " << commandLine;
    platform::Process process;
    platform::markExecutable(entry.localPath);
    const bool started = process.start(entry.localPath, commandLine);
    // Bounded like the main package: a sub-program that never ends is left running.
    auto result = started ? platform::Process::Wait::TimedOut : platform::Process::Wait::Failed;
    for (int slice = 0; started && slice <= timings_.maxWaitSlices; ++slice) {
      result = process.wait(timings_.waitSlice);
      if (result != platform::Process::Wait::TimedOut) break;
    }
    LOG(INFO) << " Install finish: " << static_cast<int>(result);
    event(flow::category::kDownload, flow::step::kProgramFinishToolkit, id);
    step(flow::stage::kInstalling, flow::stepindex::programFinishOf(k),
         flow::coreaction::forSubProgram(flow::coreaction::kProgramFinish, id), true);
  }
}

// packageSize is taken only while it is still 0, from the main package (index 0). A non-toolkit
// takes it from any call. The bar value comes from the share chosen for the current index and
// count.
void InstallWorker::onDownloadProgress(std::int64_t downloaded, std::int64_t total) {
  const int index = shared_.subProgramIndex;
  const int count = static_cast<int>(services_.subPrograms.size());
  if (shared_.packageSize == 0 && (!attempt_.isToolkit || index == 0)) {
    shared_.packageSize = total;
    event(flow::category::kOther, flow::measure::kPackageSize, InstallMeasures::packageSize(total));
  }
  const int value = ProgressShare::choose(attempt_.isToolkit, index, count).valueFor(downloaded, total);
  window_.postInstallMessage(installmsg::kDownloadProgress, static_cast<std::uintptr_t>(value));
}

// The kind travels as an int and is cast back here. The report is posted to the exception service
// base, and the response and return code are only logged.
void InstallWorker::sendExceptionReport(int kindValue) {
  const auto kind = static_cast<ExceptionReport::Kind>(kindValue);
  const CConfigure& config = services_.config;
  const std::string body = ExceptionReport::body(kind, config.Downloader_id, config.loadSource,
                                                 config.getQueryUrl(), shared_.adviceUrl());
  std::string response;
  CLibcurlTool tool;
  const int result = tool.HttpPost(services_.exceptionServiceBase + "/api/exception/send", body,
                                   response, nullptr);
  LOG(INFO) << (kind == ExceptionReport::Kind::TooManyRedirects ? " Send error report1, response is "
                                                                 : " Send error report, response is ")
            << response << ", return " << result;
}

void InstallWorker::event(const char* category, const char* action, const std::string& label) {
  services_.events.AddUserLog(category, action, label.c_str(), false);
}

void InstallWorker::flowError(const char* code) {
  event(flow::category::kOther, flow::error::kFlowError, code);
}

// Every step is logged under the download category. subProgram marks steps that belong to a
// sub-program.
void InstallWorker::step(const char* stage, int index, const std::string& action, bool subProgram) {
  services_.events.AddUserLog_funnel(flow::funnel::kCoreFuncEvent, stage, index,
                                     flow::category::kDownload, action, flow::funnel::kNull, false,
                                     subProgram);
}

std::string InstallWorker::retryLabel() const { return flow::retry::label(attempt_.retried); }

// The duration cast truncates, so 1.9 seconds counts as 1.
std::int64_t InstallWorker::secondsSince(steady_clock::time_point start) const {
  return std::chrono::duration_cast<std::chrono::seconds>(steady_clock::now() - start).count();
}
