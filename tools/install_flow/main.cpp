// One installation attempt of the install worker, run from the command line against whatever
// services the deployment and the bm_downloader.cfg beside this program name, followed by the
// start of the installed product. The README's demo runs it against the loopback stand-ins; it
// prints each message the worker posts to the window.
//
//   installer_flow INSTALL_FOLDER
#include <cstdio>
#include <string>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/SystemInfo.h"
#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/CDeployment.h"
#include "src/CConfigure/PackageConfigSource.h"
#include "src/Common/CCdnFailureCounter.h"
#include "src/Common/CDiskSpaceCheck.h"
#include "src/Common/CDownloadSource.h"
#include "src/Common/CPackageNaming.h"
#include "src/Common/CSystemVolumeSpace.h"
#include "src/Common/IInstallWindow.h"
#include "src/Common/InstallMessages.h"
#include "src/Common/InstallWorker.h"
#include "src/Common/Logging.h"
#include "src/Common/ProductStart.h"
#include "src/Common/SubProgramList.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "src/Package/EmbeddedPackage.h"
#include "src/SingleUserLog.h"
#include "src/WebLogDestination.h"

namespace {

const char* messageName(unsigned message) {
  switch (message) {
    case installmsg::kDownloadFailed: return "WM_DOWNLOAD_FAILED";
    case installmsg::kAppDownloaded: return "WM_APP_DOWNLOADED";
    case installmsg::kVerifyStarted: return "WM_VERIFY_STARTED";
    case installmsg::kSetupStarted: return "WM_SETUP_STARTED";
    case installmsg::kSetupTimeout: return "WM_SETUP_TIMEOUT";
    case installmsg::kInstallFinished: return "WM_INSTALL_FINISHED";
    case installmsg::kSignatureFailed: return "WM_SIGNATURE_FAILED";
    case installmsg::kNoSpace: return "WM_NO_SPACE";
    case installmsg::kDownloadProgress: return "WM_DOWNLOAD_PROGRESS";
    case installmsg::kStartProduct: return "WM_START_PRODUCT";
    default: return "?";
  }
}

// The window's side, printed: what a person would see change.
class PrintingWindow : public IInstallWindow {
public:
  void postInstallMessage(unsigned message, std::uintptr_t wParam) override {
    std::printf("window <- %u %s %lu\n", message, messageName(message), static_cast<unsigned long>(wParam));
    std::fflush(stdout);
    if (message == installmsg::kStartProduct) startProduct = true;
  }
  void requestTimer(unsigned id, unsigned periodMs) override {
    std::printf("window <- timer %u every %u ms\n", id, periodMs);
  }
  void requestKillTimer(unsigned id) override { std::printf("window <- kill timer %u\n", id); }
  void installPathMoved(const std::string& path) override {
    std::printf("window <- install path moved to %s\n", path.c_str());
  }
  void showReplacePackageBox(const std::string&, const std::string& text) override {
    std::printf("window <- replace-package box: %s\n", text.c_str());
  }
  void recordProductLanguage() override {}
  void requestClose() override { std::printf("window <- close\n"); }

  bool startProduct = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: installer_flow INSTALL_FOLDER\n");
    return 2;
  }
  const std::string installFolder = argv[1];
  setupLogging(platform::joinPath(platform::ownModuleFolder(), "installer_flow.log"));
  CSingleUserLog::UseDestination(makeWebLogDestination());

  PackageHandle package = openEmbeddedPackage(nullptr, true);
  const PackageConfigSource labels = PackageConfigSource::fromPackage(package.get());
  static CConfigure config;
  config.loadUiConfig(labels);
  const LocalSettings settings;
  const CDeployment& deployment = CDeployment::ofThisProcess();
  CSingleUserLog& events = CSingleUserLog::instance();
  events.InitUserLog(config.Site_id, config.Software_name, config.Extra_download_url,
                     config.IsToolkit != 0, platform::longTempPath().value_or(""), config.MainPid,
                     nullptr);

  CSystemVolumeSpace volumes;
  CDiskSpaceCheck space(volumes, events, platform::longTempPath().value_or(""));
  CPackageNaming naming(labels);
  CCdnFailureCounter cdnFailures(config.Software_name);
  CDownloadSource source(cdnFailures, labels, events, [] { return platform::isWow64(); });
  SubProgramList subPrograms;
  InstallServices services{config, labels, events, settings, space, naming, source, subPrograms,
                           FuntionImpl::SignaturePolicy::from(settings, deployment),
                           deployment.serviceUrl("exception", settings), platform::ownModulePath()};
  InstallShared shared;
  InstallAttempt attempt;
  attempt.pathField = installFolder;
  attempt.installFolder = installFolder;
  attempt.isToolkit = config.IsToolkit != 0;
  PrintingWindow window;

  const unsigned result = InstallWorker(services, window, shared, attempt).run();
  std::printf("install worker ended with %d\n", static_cast<int>(result));
  bool started = true;
  if (window.startProduct) {
    started = ProductStart(config, subPrograms, events).run(installFolder, nullptr);
    std::printf("product start: %s\n", started ? "started" : "failed");
  }
  events.WaitThreadForExit();
  return result == InstallWorker::kInstalled && started ? 0 : 1;
}
