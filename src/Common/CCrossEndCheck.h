#pragma once
// The cross-end check: asks the update service whether the cross-end identifier in the
// downloader's own file name is valid and, for a toolkit product, which sub-programs belong to
// it. One check runs at a time in the process, so a retry started while an earlier check is
// still waiting for its reply cannot list the sub-programs twice.
#include <atomic>
#include <optional>
#include <string>

#include "src/Common/SubProgramList.h"

class CDeployment;
class CRegionCheck;
class LocalSettings;

struct CrossEndSetup {
  std::string serviceBase;  // the update service's base URL
  std::string ownFileName;  // the downloader's own file name
  std::string workDir;      // where sub-program packages are downloaded to
  bool is64BitWindows = false;
};

class CCrossEndCheck {
public:
  // region gives the user's country for entries with a country limit; it may be null.
  CCrossEndCheck(CrossEndSetup setup, SubProgramList& list, CRegionCheck* region);

  // The update service host of the check: the plain-HTTP China test host with TestEnv, else
  // the China host for a China site, else the international host.
  static std::string ServiceBase(const CDeployment& deployment, const LocalSettings& settings,
                                 bool chinaSite);
  // The identifier between the last "_" and the last "." of a file name.
  static std::optional<std::string> CrossEndId(const std::string& fileName);

  // Runs the check; appendPackageName keeps its value when isToolkit is false or the reply is
  // unusable, and becomes whether the identifier is valid otherwise.
  void VerifyCrossEndId(bool isToolkit, std::atomic<bool>& appendPackageName);

private:
  bool request(const std::string& url, std::string& body);
  void listEntries(const struct CrossEndReply& reply);
  bool limitedHere(const std::string& countryLimit);

  CrossEndSetup setup_;
  SubProgramList& list_;
  CRegionCheck* region_;
};
