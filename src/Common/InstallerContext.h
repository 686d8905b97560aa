#pragma once
// Everything the installer's main window works with, made once per process from the embedded
// package, the deployment data and the settings file beside the executable: the configuration
// record and its labels, the event log, the checks, the naming of the package, the sub-program
// lists and the region check. It outlives the window and every thread the window starts.
#include <functional>
#include <memory>
#include <string>

#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/PackageConfigSource.h"
#include "src/Common/CCdnFailureCounter.h"
#include "src/Common/CDiskSpaceCheck.h"
#include "src/Common/CDownloadSource.h"
#include "src/Common/CPackageNaming.h"
#include "src/Common/CRegionCheck.h"
#include "src/Common/CSystemVolumeSpace.h"
#include "src/Common/InstallWorker.h"
#include "src/Common/StartupServices.h"
#include "src/Common/SubProgramList.h"
#include "src/FuntionImpl/LocalSettings.h"

class CDeployment;
class CSingleUserLog;
class ZipPackage;

class InstallerContext {
public:
  // The labels come from the package's configuration; the record takes its window-start values
  // from them.
  InstallerContext(const ZipPackage* package, CSingleUserLog& events, const CDeployment& deployment);

  CConfigure& config() { return config_; }
  CSingleUserLog& events() { return events_; }
  const LocalSettings& settings() const { return settings_; }
  CRegionCheck& region() { return region_; }
  InstallServices installServices();
  StartupServices startupServices(std::function<void(const std::string&)> useLogFile);

private:
  const CDeployment& deployment_;
  CSingleUserLog& events_;
  const PackageConfigSource labels_;
  CConfigure config_;
  const LocalSettings settings_;
  CSystemVolumeSpace volumes_;
  CDiskSpaceCheck space_;
  CPackageNaming naming_;
  CCdnFailureCounter cdnFailures_;
  CDownloadSource source_;
  SubProgramList subPrograms_;
  CRegionCheck region_;
};
