// Process entry: admission of one installer per downloader identifier, the UI toolkit, the
// firewall authorization, the main window, the region check, the message loop and the ordered
// shutdown.
// The window's header comes before the logger's, which brings windows.h on Windows: its
// PostMessage and SendMessage macros would otherwise rename the window's own.
#include "src/Common/InstallUIMainWnd.h"

#include <easylogging++.h>

#include <chrono>
#include <cstdio>

#include "platform/Desktop.h"
#include "platform/EntryPoint.h"
#include "platform/Files.h"
#include "platform/Firewall.h"
#include "platform/InstanceLock.h"
#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/CDeployment.h"
#include "src/Common/CustomControls.h"
#include "src/Common/InstallerContext.h"
#include "src/Common/Logging.h"
#include "src/Common/StartupRules.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "src/Package/EmbeddedPackage.h"
#include "src/SingleUserLog.h"
#include "src/WebLogDestination.h"
#include "src/messagebox/WindowMessageBoxes.h"
#include "toolkit/Messages.h"
#include "toolkit/SystemHost.h"
#include "toolkit/Toolkit.h"

#undef PostMessage
#undef SendMessage

// Window class of the main window; empty when the package gave no identifier.
std::string frameClassName;

namespace {

constexpr std::uint32_t kMainWindowStyle = 0x800A0000;  // popup, system menu, minimize box
constexpr int kBoxNotSupported = 14;

// Until the main window moves the log into the work folder, it lies beside the executable.
std::string startupLogPath() {
  std::string exe = platform::fileNameOf(platform::ownModulePath());
  auto dot = exe.find_last_of('.');
  std::string stem = (dot == std::string::npos || dot == 0) ? exe : exe.substr(0, dot);
  return platform::joinPath(platform::ownModuleFolder(), (stem.empty() ? "installer" : stem) + ".log");
}

// The identifier from the package, and a running installer of the
// same identifier brought to the front. True when this process must end now.
bool handOverToRunningInstaller(platform::ModuleHandle module, bool autoRun) {
  PackageHandle package = openEmbeddedPackage(module, false);
  frameClassName = frameClassNameFromPackage(package.get());
  closePackage(package);
  return !frameClassName.empty() && !autoRun && platform::switchToWindowOfClass(frameClassName);
}

// Once the event log and the window's threads run, the process ends without static destructors,
// which would free what those threads still read.
[[noreturn]] void endNow(InstallUIMainWnd* window) {
  if (window) window->letThreadsGo();
  el::Loggers::flushAll();
  std::fflush(stdout);
  platform::endProcessNow(0);
}

// The ordered end. The process then ends at once: threads the window started
// are never joined and must not meet static destructors.
[[noreturn]] void shutdown(platform::InstanceLock& instanceMutex, InstallUIMainWnd* window) {
  LOG(INFO) << " Wait exit 1";
  ui::Toolkit::terminate();  // frees the toolkit and closes its copy of the package
  instanceMutex.release();
  LOG(INFO) << " Wait exit 2";
  // Everything the event log queued is delivered (or dropped after its retries) before exit.
  if (auto* eventLog = CSingleUserLog::existingInstance()) eventLog->WaitThreadForExit();
  LOG(INFO) << " Wait exit 3";
  platform::comUninitialize();
  endNow(window);
}

void setUpToolkit(platform::ModuleHandle module) {
  ui::Toolkit::setInstance(module);
  ui::Toolkit::setHost(ui::makeSystemHost(module));
  // Without a display nobody can press a button: a window left with nothing to do is closed as
  // a person walking away would close it.
  ui::Toolkit::host().closeWhenUnattended(std::chrono::seconds(2));
  ui::Toolkit::setPackage(openEmbeddedPackage(module, true));
  registerCustomControls();
}

}  // namespace

int installerMain(platform::ModuleHandle module, const std::string& commandLine) {
  if (isDebugCommandLine(commandLine)) platform::openDebugConsole();
  std::fputs("test", stdout);
  std::fflush(stdout);
  setupLogging(startupLogPath());
  // The installer's events go to the analytics services through the web log client; other
  // programs built from this code choose their own destination or send nothing.
  CSingleUserLog::UseDestination(makeWebLogDestination());

  const bool autoRun = FuntionImpl::IsAutoRun();
  if (handOverToRunningInstaller(module, autoRun)) return 0;
  if (!platform::comInitialize()) return 0;
  setUpToolkit(module);
  platform::AuthorizeInFirewall(platform::ownModulePath());

  // The context, the boxes and the window live until the process ends: threads use them.
  PackageHandle labels = openEmbeddedPackage(module, false);
  auto* context = new InstallerContext(labels.get(), CSingleUserLog::instance(),
                                       CDeployment::ofThisProcess());
  closePackage(labels);
  InstallUIMainWnd* window = nullptr;
  auto* boxes = new WindowMessageBoxes(
      [&window] { return static_cast<EnumLanguage>(window ? window->languageIndex() : 0); },
      [] { return FuntionImpl::IsAutoRun(); });
  window = new InstallUIMainWnd(context->installServices(), *boxes, InstallTimings{},
                                context->startupServices([](const std::string& logFile) { setupLogging(logFile); }));
  window->setClassName(frameClassName.empty() ? "BM_UI_Frame" : frameClassName);
  boxes->setOwner(window);
  CConfigure& configure = context->config();
  platform::InstanceLock instanceMutex;
  if (!window->Create(nullptr, configure.Software_name, {kMainWindowStyle, 0}, {0, 0, 600, 400})) {
    LOG(WARNING) << " Main window could not be created";
    shutdown(instanceMutex, window);
  }

  const auto admission = instanceMutex.create(instanceMutexName(configure.Downloader_id));
  if (!autoRun && admission == platform::InstanceLock::Result::AlreadyHeld) {
    LOG(INFO) << " Already exist instance, id is: " << configure.Downloader_id;
    instanceMutex.release();
    endNow(window);
  }
  // A lock that cannot be opened cannot tell whether another instance runs; two instances
  // would download into the same files, so this one stays out, as with a held lock.
  if (!autoRun && admission == platform::InstanceLock::Result::Failed) {
    LOG(WARNING) << " Instance lock unavailable, id is: " << configure.Downloader_id << ": "
                 << instanceMutex.error();
    endNow(window);
  }

  if (context->region().IsNotSupport(false)) {
    boxes->ShowMessageBox(kBoxNotSupported, false);
    context->events().AddUserLog("Other", "CountryStartupForbided", "", false);
    window->SendMessage(ui::kMsgClose);
  } else {
    window->CenterWindow();
    window->ShowWindow(true, true);
    ui::Toolkit::host().runMessageLoop();
  }
  shutdown(instanceMutex, window);
}
