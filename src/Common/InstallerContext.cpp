/*
 * Builds the installer's shared objects in member declaration order and hands out the bundles that
 * the install worker and the window's start need. The labels are read from the package first. The
 * configuration record is loaded from them inside the failure counter's initializer, because that
 * counter is the first member that needs a field of the record (its software name). Every member
 * after it sees a loaded record.
 */
#include "src/Common/InstallerContext.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/SystemInfo.h"
#include "src/CConfigure/CDeployment.h"
#include "src/Common/CCbsRequestUrl.h"
#include "src/Common/CCrossEndCheck.h"
#include "src/FuntionImpl/SignatureCheck.h"
#include "src/SingleUserLog.h"

namespace {

// Loads the UI configuration into the record and returns it, so that the load can run inside a
// member initializer. It must run before any initializer that reads the record's fields.
const CConfigure& loaded(CConfigure& config, const IConfigSource& labels) {
  config.loadUiConfig(labels);
  return config;
}

}  // namespace

InstallerContext::InstallerContext(const ZipPackage* package, CSingleUserLog& events,
                                   const CDeployment& deployment)
    : deployment_(deployment),
      events_(events),
      labels_(PackageConfigSource::fromPackage(package)),
      space_(volumes_, events, platform::longTempPath().value_or("")),
      naming_(labels_),
      cdnFailures_(loaded(config_, labels_).Software_name),
      source_(cdnFailures_, labels_, events, [] { return platform::isWow64(); }),
      region_(&config_, CRegionCheck::GeoBase(deployment, settings_)) {}

// Each call builds a new signature policy and exception-service URL from the settings and the
// deployment. The references in the bundle point at this context's members, so the bundle must not
// outlive the context.
InstallServices InstallerContext::installServices() {
  return InstallServices{config_, labels_, events_, settings_, space_, naming_, source_, subPrograms_,
                         FuntionImpl::SignaturePolicy::from(settings_, deployment_),
                         deployment_.serviceUrl("exception", settings_), platform::ownModulePath()};
}

StartupServices InstallerContext::startupServices(std::function<void(const std::string&)> useLogFile) {
  StartupServices startup;
  startup.region = &region_;
  startup.contentUrls = CCbsRequestUrl::ofDeployment(deployment_, settings_);
  startup.crossEndBase = CCrossEndCheck::ServiceBase(deployment_, settings_, config_.isChinaSite());
  startup.ownFileName = platform::fileNameOf(platform::ownModulePath());
  startup.useLogFile = std::move(useLogFile);
  return startup;
}
