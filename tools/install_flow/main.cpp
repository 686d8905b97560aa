// A demo driver: the installer's main window, headless, with every service the deployment and
// the bm_downloader.cfg beside this program name; it presses the buttons as a person would
// (install; the start of the product follows by itself when the configuration asks for it) and
// prints what the window is told and shows. The README's demo runs it against the loopback
// stand-ins.
//
//   installer_flow INSTALL_FOLDER
#include <cstdio>
#include <string>

#include "platform/Files.h"
#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/CDeployment.h"
#include "src/Common/CustomControls.h"
#include "src/Common/IMessageBoxes.h"
#include "src/Common/InstallMessages.h"
#include "src/Common/InstallerContext.h"
#include "src/Common/InstallUIMainWnd.h"
#include "src/Common/Logging.h"
#include "src/Package/EmbeddedPackage.h"
#include "src/SingleUserLog.h"
#include "src/WebLogDestination.h"
#include "toolkit/Control.h"
#include "toolkit/Option.h"
#include "toolkit/Toolkit.h"
#include "toolkit/headless/HeadlessHost.h"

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
    default: return nullptr;
  }
}

// The person in front of the boxes: reads each and presses its first button.
class ReadingBoxes : public IMessageBoxes {
public:
  int ShowMessageBox(int kind, bool) override {
    std::printf("driver: message box of kind %d, pressing its first button\n", kind);
    return 1;
  }
  void ShowPlainBox(const std::string& title, const std::string& text) override {
    std::printf("driver: box \"%s\": %s\n", title.c_str(), text.c_str());
  }
};

// The installer's window, telling what it receives.
class ShownWindow : public InstallUIMainWnd {
public:
  using InstallUIMainWnd::InstallUIMainWnd;
  std::intptr_t HandleCustomMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                    bool& handled) override {
    if (const char* name = messageName(msg))
      std::printf("window <- %u %s %lu\n", msg, name, static_cast<unsigned long>(wParam));
    return InstallUIMainWnd::HandleCustomMessage(msg, wParam, lParam, handled);
  }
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
  ui::Toolkit::setHost(std::make_unique<ui::HeadlessHost>(ui::HeadlessHost::Clock::Real));
  ui::Toolkit::setPackage(openEmbeddedPackage(nullptr, true));
  registerCustomControls();

  PackageHandle package = openEmbeddedPackage(nullptr, true);
  CSingleUserLog& events = CSingleUserLog::instance();
  static InstallerContext context(package.get(), events, CDeployment::ofThisProcess());
  const CConfigure& config = context.config();
  const StartupServices startup = context.startupServices([](const std::string& logFile) {
    std::printf("driver: the installer's log moves to %s\n", logFile.c_str());
  });
  ReadingBoxes boxes;
  int status = 1;
  {
    ShownWindow window(context.installServices(), boxes, InstallTimings{}, startup);
    if (!window.Create(nullptr, config.Software_name, {}, {0, 0, 650, 571})) return 1;
    window.FindControl("install_file_path_edit")->setText(installFolder);
    auto* consent = dynamic_cast<ui::Option*>(window.FindControl("license_checkbox"));
    if (consent && !consent->isSelected()) {
      std::printf("driver: tick license_checkbox\n");
      window.paintManager().click(consent);
    }
    std::printf("driver: consent given (license_checkbox ticked)\n");
    std::printf("driver: click install_btn\n");
    window.paintManager().click(window.FindControl("install_btn"));
    // The window closes itself once it has started the product; else the driver presses start.
    ui::Toolkit::host().runUntil([&] {
      return !window.isAlive() || window.FindControl("start_app")->isVisibleInTree();
    });
    if (window.isAlive() && window.FindControl("start_app")->isVisibleInTree()) {
      std::printf("driver: click start_app\n");
      window.paintManager().click(window.FindControl("start_app"));
    }
    status = window.launchPending() && platform::fileExists(
        platform::joinPath(installFolder, config.Process_name)) ? 0 : 1;
    std::printf("driver: the product is %s\n", status == 0 ? "installed and started" : "not installed");
  }
  events.WaitThreadForExit();
  ui::Toolkit::terminate();
  return status;
}
