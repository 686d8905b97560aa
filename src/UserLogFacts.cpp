/*
 * Gathers the event log's facts for the running installer from its own module file, the system and
 * the deployment; tests fill a UserLogFacts by hand instead.
 */
#include "UserLogFacts.h"

#include "platform/Files.h"
#include "src/CConfigure/CDeployment.h"
#include "src/FuntionImpl/SystemFacts.h"

// today stays empty here, so the event log's constructor falls back to the system's local date.
UserLogFacts UserLogFacts::ofThisProcess() {
  UserLogFacts facts;
  facts.exePath = platform::ownModulePath();
  facts.toolsVersion = FuntionImpl::GetFileVersionText(facts.exePath);
  facts.osName = FuntionImpl::GetOsName();
  facts.wow64 = FuntionImpl::IsWow64();
  facts.uiLocaleName = FuntionImpl::GetUiLocaleName();
  facts.channels = CDeployment::ofThisProcess().channels();
  facts.settingsFolder = platform::ownModuleFolder();
  return facts;
}
