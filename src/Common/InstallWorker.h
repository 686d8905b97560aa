#pragma once
// One installation attempt, from the press of the install button to the installed product: the
// configuration, the disk space, the download URL, the download (and a toolkit's sub-programs),
// the verification, the silent install, and the hand-over to the window, which shows the result
// and starts the product. It never touches a control: the window learns everything from the
// messages it posts (IInstallWindow).
#include <chrono>
#include <cstdint>
#include <string>

#include "src/CDownLoadImpl.h"
#include "src/Common/InstallFields.h"
#include "src/FuntionImpl/SignatureCheck.h"

class CConfigure;
class CDiskSpaceCheck;
class CDownloadSource;
class CPackageNaming;
class CSingleUserLog;
class IConfigSource;
class IInstallWindow;
class LocalSettings;
class SubProgramList;

// What the worker works with; all of it outlives the worker.
struct InstallServices {
  CConfigure& config;
  const IConfigSource& labels;  // the embedded configuration
  CSingleUserLog& events;
  const LocalSettings& settings;
  const CDiskSpaceCheck& space;
  const CPackageNaming& naming;
  const CDownloadSource& source;
  SubProgramList& subPrograms;
  FuntionImpl::SignaturePolicy signaturePolicy;
  // Base URL of the service that takes exception reports ("/api/exception/send" is appended).
  std::string exceptionServiceBase;
  // The downloader's own path (restart under AutoRun, tracking value).
  std::string modulePath;
};

// Waits of the attempt; tests shorten them, the installer keeps the defaults.
struct InstallTimings {
  std::chrono::milliseconds waitSlice{1000};  // one wait for the package process
  int maxWaitSlices = 240;                    // slices after which it is given up
  std::chrono::milliseconds listCheck{1000};  // one look at the sub-program lists
  int maxListChecks = 10;
  std::chrono::milliseconds autoRunPause{2000};
};

class InstallWorker final : public IDownloadProgressSink {
public:
  static constexpr unsigned kInstalled = 0;
  static constexpr unsigned kAppDownloaded = 1;
  static constexpr unsigned kFailed = 0xFFFFFFFFu;

  InstallWorker(InstallServices services, IInstallWindow& window, InstallShared& shared,
                InstallAttempt attempt, InstallTimings timings = {});

  // Runs the attempt on the calling thread; kInstalled, kAppDownloaded or kFailed.
  unsigned run();

  // The engine's progress, on this thread: the share of the bar for the current download.
  void onDownloadProgress(std::int64_t downloaded, std::int64_t total) override;

private:
  struct Paths {
    std::string tempFolder;
    std::string package;
  };

  void loadConfiguration();
  bool roomForPackage();
  std::string chooseUrl();
  Paths packagePaths(const std::string& tempFolder) const;
  void consumePackageCache(const std::string& package);
  int downloadPackage(const std::string& url, const std::string& package, bool& retriedInside);
  void reportDownloadEnd(std::int64_t extraBytes, bool cdnUrl);
  void downloadSubPrograms(std::int64_t& extraBytes);
  bool waitForListEntry(std::size_t index, bool urls);
  void verifySubPrograms();
  void installSubPrograms();
  unsigned installPackage(const std::string& package);
  void finish(const std::string& package);
  void sendExceptionReport(int kind);

  void event(const char* category, const char* action, const std::string& label);
  void flowError(const char* code);
  void step(const char* stage, int index, const std::string& action, bool subProgram = false);
  std::string retryLabel() const;
  std::int64_t secondsSince(std::chrono::steady_clock::time_point start) const;

  InstallServices services_;
  IInstallWindow& window_;
  InstallShared& shared_;
  InstallAttempt attempt_;
  InstallTimings timings_;
  CDownLoadImpl engine_;
  std::chrono::steady_clock::time_point downloadStart_{};
  std::chrono::steady_clock::time_point bucketTime_{};
  std::int64_t waitCount_ = 0;
};
