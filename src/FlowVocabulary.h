#pragma once
// The installer's reporting vocabulary. Analysts read these names on the receiving side, so each
// one is part of the interface with the analytics services: every raiser takes its name from
// here, and a name can only be spelled one way.
#include <string>

namespace flow {

// Categories of plain events.
namespace category {
inline constexpr const char* kDownload = "Download";
inline constexpr const char* kOther = "Other";
inline constexpr const char* kCrashRate = "CrashRate";
inline constexpr const char* kDownloadSpeed = "DownloadSpeed";
inline constexpr const char* kDownloadTime = "DownloadTime";
inline constexpr const char* kCorePublicModule = "CorePublicModule";
}  // namespace category

// Numbered funnel steps: plain events in category "Download" whose action is the step name.
namespace step {
inline constexpr const char* kLaunch = "1.Launch";
inline constexpr const char* kDownStart = "2.DownStart";
inline constexpr const char* kCdnStatus = "3.CDNStatus";
inline constexpr const char* kDownloading = "3.Downloading...";
inline constexpr const char* kDownloadingToolkit = "3.DownloadingIsChToolKit";
inline constexpr const char* kDownFinish = "4.DownFinsh";
inline constexpr const char* kDownFinishToolkit = "4.DownFinshIsChToolKit";
inline constexpr const char* kProgramInstall = "5.ProgramInstall";
inline constexpr const char* kProgramInstallToolkit = "5.ProgramInstallIsChToolKit";
inline constexpr const char* kProgramFinish = "6.ProgramFinsh";
inline constexpr const char* kProgramFinishToolkit = "6.ProgramFinshIsChToolKit";
inline constexpr const char* kProgramLaunch = "7.ProgramLaunch";
inline constexpr const char* kDownFail = "8.DownFail";
inline constexpr const char* kClickTryAgain = "8-1.ClickTryAgain";
inline constexpr const char* kClickInstallLink = "8-2.ClickInstallLink";
inline constexpr const char* kStartWindow = "9.StartWindow";
inline constexpr const char* kStartWindowToolkit = "9.StartWindowIsChToolKit";
// Verification steps, same category.
inline constexpr const char* kMd5CheckStart = "Md5CheckStart";
inline constexpr const char* kMd5CheckFinish = "Md5CheckFinsh";
inline constexpr const char* kMd5CheckStartToolkit = "Md5CheckStartIsChToolKit";
inline constexpr const char* kMd5CheckFinishToolkit = "Md5CheckFinshIsChToolKit";
}  // namespace step

// Labels of the numbered steps that tell a first attempt from a retry.
namespace retry {
inline constexpr const char* kFirst = "First";
inline constexpr const char* kRetry = "Retry";
inline constexpr const char* kAutoRetry = "AutoRetry";
inline const char* label(bool startedByTryAgain) { return startedByTryAgain ? kRetry : kFirst; }
}  // namespace retry

// Funnel records (AddUserLog_funnel): event types, stages and their actions.
namespace funnel {
inline constexpr const char* kCoreFuncEvent = "CoreFuncEvent";
inline constexpr const char* kKeypoint = "Keypoint";
inline constexpr const char* kNull = "null";  // the label of every funnel step, the stage of key points
inline constexpr const char* kCoreFuncStart = "CoreFuncStart";
inline constexpr const char* kCoreFuncEnd = "CoreFuncEnd";
}  // namespace funnel

namespace stage {
inline constexpr const char* kBeforeDownload = "BeforeDownload";
inline constexpr const char* kDownloading = "Downloading";
inline constexpr const char* kMd5Check = "Md5Check";
inline constexpr const char* kInstalling = "Installing";
inline constexpr const char* kStarting = "Starting";
inline constexpr const char* kFlowError = "FlowError";
inline constexpr const char* kFlowToolkitError = "FlowIsChToolKitError";
}  // namespace stage

// Actions of the per-stage steps; the toolkit forms append "_" and the sub-program id.
namespace coreaction {
inline constexpr const char* kLaunch = "Launch";
inline constexpr const char* kDownStart = "DownStart";
inline constexpr const char* kDownloading = "Downloading";
inline constexpr const char* kDownFinish = "DownFinsh";
inline constexpr const char* kMd5CheckStart = "Md5CheckStart";
inline constexpr const char* kMd5CheckFinish = "Md5CheckFinsh";
inline constexpr const char* kProgramInstall = "ProgramInstall";
inline constexpr const char* kProgramFinish = "ProgramFinsh";
inline constexpr const char* kProgramLaunch = "ProgramLaunch";
inline constexpr const char* kStartWindow = "StartWindow";
inline std::string forSubProgram(const char* action, const std::string& subProgramId) {
  return std::string(action) + "_" + subProgramId;
}
}  // namespace coreaction

// Indices of the per-stage steps. Sub-program k (counted from 0) follows the main product.
namespace stepindex {
inline constexpr int kBeginEnd = 0;
inline constexpr int kBeforeDownloadLaunch = 1;
inline constexpr int kDownStart = 1;
inline constexpr int kDownloading = 2;
inline constexpr int kDownFinish = 3;
inline constexpr int downloadingOf(int k) { return 2 * k + 4; }
inline constexpr int downFinishOf(int k) { return 2 * k + 5; }
inline constexpr int kMd5CheckStart = 1;
inline constexpr int kMd5CheckFinish = 2;
inline constexpr int md5CheckStartOf(int k) { return 2 * k + 3; }
inline constexpr int md5CheckFinishOf(int k) { return 2 * k + 4; }
inline constexpr int kProgramInstall = 1;
inline constexpr int kProgramFinish = 2;
inline constexpr int programInstallOf(int k) { return 2 * k + 3; }
inline constexpr int programFinishOf(int k) { return 2 * k + 4; }
inline constexpr int kProgramLaunch = 1;
inline constexpr int kStartWindow = 2;
inline constexpr int kStartWindowToolkit = 3;
}  // namespace stepindex

// Key points: start and close of the window, with their plain-event twins in "CrashRate".
namespace keypoint {
inline constexpr const char* kStart = "Start";
inline constexpr const char* kClose = "Close";
}  // namespace keypoint

// Flow errors: category "Other", one of these actions, the code as label.
namespace error {
inline constexpr const char* kFlowError = "FlowError";
inline constexpr const char* kFlowErrorToolkit = "FlowErrorIsChToolKitErrorCode";

inline constexpr const char* kQueryTimeout = "DL002";
inline constexpr const char* kQueryHostUnresolved = "DL003";
inline constexpr const char* kEmptyPrivacyLink = "DL004";
inline constexpr const char* kEmptyTermsLink = "DL005";
inline constexpr const char* kNoDiskSpace = "DL008";
inline constexpr const char* kInstallFolderUnusable = "DL009";
inline constexpr const char* kNetworkDown = "DL010";
inline constexpr const char* kNoSpeed = "DL011";
inline constexpr const char* kNoLength = "DL012";
inline constexpr const char* kMd5Mismatch = "DL013";
inline constexpr const char* kSignatureInvalid = "DL014";
inline constexpr const char* kMd5AndSignatureFailed = "DL015";
inline constexpr const char* kInstallTimeout = "DL016";
inline constexpr const char* kDownloadOther = "DL017";
inline constexpr const char* kStartFailed = "DL019";
inline constexpr const char* kTooManyRedirects = "DL022";
inline constexpr const char* kNoUsableUrl = "DL023";
}  // namespace error

// Measurement and status events (plain events; category noted at each).
namespace measure {
inline constexpr const char* kNoEnoughSpace = "NoEnoughSpace";              // Other
inline constexpr const char* kNoEnoughSpaceDownloadPrefix = "download_";
inline constexpr const char* kNoEnoughSpaceInstallPrefix = "install_";
inline constexpr const char* kProcessNeedRestartSign = "ProcessNeedRestartSign";  // Other
inline constexpr const char* kCountryStartupForbidden = "CountryStartupForbided";  // Other
inline constexpr const char* k64PC32Link = "64PC32Link";                    // Download
inline constexpr const char* kCdnInfo = "CDNInfor";                         // Other
inline constexpr const char* kSizeProbes = "Download";  // Other, the size probes' five results
inline constexpr const char* kDownErrorCode = "DownErrorCode";              // Other
inline constexpr const char* kDownErrorToolkit = "DownErrorIsChToolKitErrorCode";  // Other
inline constexpr const char* kDownErrorLabelPrefix = "error";
inline constexpr const char* kPackageSize = "PackageSize";                  // Other, "%.2fMB"
inline constexpr const char* kMDownloadTime = "MDownloadTime";              // Other, "%d"
inline constexpr const char* kDownloadSpeed = "DownloadSpeed";              // Other, "%.2fMB/s"
inline constexpr const char* kCdn = "CDN";        // action in DownloadSpeed / DownloadTime
inline constexpr const char* kServer = "Server";  // action in DownloadSpeed / DownloadTime
inline constexpr const char* kDownloadTime = "DownloadTime";                // Other, "%d"
inline constexpr const char* kMMd5CheckTime = "MMD5CheckTime";              // Other, "%d"
inline constexpr const char* kMd5CheckTime = "MD5CheckTime";                // Other, "%d"
inline constexpr const char* kMInstallTime = "MInstallTime";                // Other, "%d"
inline constexpr const char* kInstallTime = "InstallTime";                  // Other, "%d"
inline constexpr const char* kProductVersion = "ProductVersion";            // Other
inline constexpr const char* kStartWindowError = "StartWindowError";        // Other, "%d"
inline constexpr const char* kSyncGetCbsTime = "SyncGetCbsTime";            // Other, "%d"
inline constexpr const char* kAsyncGetCbsTime = "AsyncGetCbsTime";          // Other, "%d"
// Label formats.
inline constexpr const char* kPackageSizeFormat = "%.2fMB";
inline constexpr const char* kSpeedFormat = "%.2fMB/s";
inline constexpr const char* kSourceSpeedFormat = "%.1fMB/s";
inline constexpr const char* kSecondsFormat = "%d";
inline constexpr const char* kDurationBucketFormat = "%ds";
inline constexpr const char* kDurationRangeFormat = "[%d~%ds]";
}  // namespace measure

// Close codes and the stage each one reports, decided from what the window shows.
struct CloseCode {
  const char* code;
  const char* stage;
};
namespace closecode {
inline constexpr CloseCode kStartPage{"close01", stage::kBeforeDownload};
inline constexpr CloseCode kDownloading{"close02", stage::kDownloading};
inline constexpr CloseCode kInstalling{"close03", stage::kInstalling};
inline constexpr CloseCode kVerifying{"close04", stage::kMd5Check};
inline constexpr CloseCode kResultFailed{"close05", stage::kInstalling};
inline constexpr CloseCode kResultDone{"close06", stage::kInstalling};
inline constexpr CloseCode kLaunchPending{"close07", stage::kStarting};
inline constexpr CloseCode kOther{"", ""};

// The progress page's code by its progress value: up to 79 downloading, 80 to 90 verifying,
// 91 and above installing.
inline constexpr CloseCode forProgress(int progress) {
  return progress <= 79 ? kDownloading : progress <= 90 ? kVerifying : kInstalling;
}
}  // namespace closecode

}  // namespace flow
