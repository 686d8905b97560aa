// Process entry: admission of one installer per downloader identifier, start-up and the
// ordered shutdown. The main window does not exist yet; where it and the components it brings
// (UI toolkit, firewall authorization, region check, event log) will plug in is marked below.
#include <easylogging++.h>

#include <cstdio>

#include "platform/Desktop.h"
#include "platform/EntryPoint.h"
#include "platform/Files.h"
#include "platform/InstanceLock.h"
#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/PackageConfigSource.h"
#include "src/Common/Logging.h"
#include "src/Common/StartupRules.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "src/Package/EmbeddedPackage.h"
#include "src/SingleUserLog.h"
#include "src/WebLogDestination.h"

// Window class of the main window; empty when the package gave no identifier.
std::string frameClassName;

namespace {

// Until the main window moves the log into the work folder, it lies beside the executable.
std::string startupLogPath() {
  std::string exe = platform::fileNameOf(platform::ownModulePath());
  auto dot = exe.find_last_of('.');
  std::string stem = (dot == std::string::npos || dot == 0) ? exe : exe.substr(0, dot);
  return platform::joinPath(platform::ownModuleFolder(), (stem.empty() ? "installer" : stem) + ".log");
}

// Steps 2 to 4 of the start: the identifier from the package, and a running installer of the
// same identifier brought to the front. True when this process must end now.
bool handOverToRunningInstaller(platform::ModuleHandle module, bool autoRun) {
  PackageHandle package = openEmbeddedPackage(module, false);
  frameClassName = frameClassNameFromPackage(package.get());
  closePackage(package);
  return !frameClassName.empty() && !autoRun && platform::switchToWindowOfClass(frameClassName);
}

void shutdown(PackageHandle& toolkitPackage, platform::InstanceLock& instanceMutex) {
  LOG(INFO) << " Wait exit 1";
  closePackage(toolkitPackage);  // the toolkit's copy of the package
  instanceMutex.release();
  LOG(INFO) << " Wait exit 2";
  // Everything the event log queued is delivered (or dropped after its retries) before exit.
  if (auto* eventLog = CSingleUserLog::existingInstance()) eventLog->WaitThreadForExit();
  LOG(INFO) << " Wait exit 3";
  platform::comUninitialize();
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

  // The UI toolkit keeps its own copy of the package for the whole run. Registering the custom
  // controls, the firewall authorization and creating the main window come here with the
  // toolkit; the window's setup is what creates and loads the configuration record.
  PackageHandle toolkitPackage = openEmbeddedPackage(module, true);
  const PackageConfigSource labels = PackageConfigSource::fromPackage(toolkitPackage.get());
  static CConfigure configure;  // lives until the process ends, like the window's record
  configure.loadUiConfig(labels);

  platform::InstanceLock instanceMutex;
  const auto admission = instanceMutex.create(instanceMutexName(configure.Downloader_id));
  if (!autoRun && admission == platform::InstanceLock::Result::AlreadyHeld) {
    LOG(INFO) << " Already exist instance, id is: " << configure.Downloader_id;
    instanceMutex.release();
    return 0;
  }
  // A lock that cannot be opened cannot tell whether another instance runs; two instances
  // would download into the same files, so this one stays out, as with a held lock.
  if (!autoRun && admission == platform::InstanceLock::Result::Failed) {
    LOG(WARNING) << " Instance lock unavailable, id is: " << configure.Downloader_id << ": "
                 << instanceMutex.error();
    return 0;
  }

  // The region check and the message loop come with the window. Until then the run shows
  // what it would install.
  configure.loadFromFile(labels);
  configure.printContent();

  shutdown(toolkitPackage, instanceMutex);
  return 0;
}
