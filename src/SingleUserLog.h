#pragma once
// The event log: the one object through which the installer reports what happened. Analytics
// events (category, action, label) become GA4 hits, funnel steps become JSON reports. Callers
// never wait for the network unless they ask to: records are queued and one sender thread
// delivers them, trying each at most four times.
//
// The installer uses the process-wide instance(). Its records go where UseDestination() says:
// the installer's entry chooses the web log client; any other program that links this code
// (tests, command-line tools, benchmarks) sends nowhere unless it chooses a destination, so
// that only the installer itself ever reaches the analytics services.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "src/IUserLogDestination.h"
#include "src/TimedLock.h"
#include "src/IUserLogWindow.h"
#include "src/UserLogFacts.h"
#include "src/UserLogRecord.h"

class CGaLogFile;

class CSingleUserLog {
public:
  static constexpr int kAutoRunResult = -99;
  static constexpr int kNoClientResult = -1;

  // The process-wide event log, created on first use with the facts of this process and the
  // destination chosen by UseDestination (none until one is chosen: records are dropped).
  static CSingleUserLog& instance();
  // The process-wide event log if something created it, else nullptr (never creates it).
  static CSingleUserLog* existingInstance();
  // Chooses the destination of instance(): before its first use, or to replace it later.
  static void UseDestination(std::shared_ptr<IUserLogDestination> destination);

  // An event log of its own (tests). Starts its sender thread unless AutoRun is on.
  CSingleUserLog(UserLogFacts facts, std::shared_ptr<IUserLogDestination> destination);
  ~CSingleUserLog();
  CSingleUserLog(const CSingleUserLog&) = delete;
  CSingleUserLog& operator=(const CSingleUserLog&) = delete;

  // Fixes the report context once the configuration is loaded; runs the day check.
  void InitUserLog(int siteId, const std::string& productName, const std::string& extraDownloadUrl,
                   bool isToolkit, const std::string& workDir, int mainPid, IUserLogWindow* window);

  // -99 under AutoRun; 0 when queued (or, with bWait, sent); -1 with bWait and no destination;
  // otherwise the destination's result of the last of three attempts.
  int AddUserLog(const char* category, const char* action, const char* label, bool bWait);
  int AddUserLog_funnel(const std::string& eventType, const std::string& coreFuncName, int funcStep,
                        const std::string& category, const std::string& action,
                        const std::string& label, bool bWait, bool isToolkitEvent);

  // Lets the sender deliver (or drop) what is queued and waits for it, at most ten minutes.
  bool WaitThreadForExit();
  // Asks the sender to end once both queues are empty; returns at once.
  void RequestExit();

  // Runs on the sender thread in each pass between its look at the exit request and its look at
  // the queues (tests widen that window with it).
  void SetIdleCheckHook(std::function<void()> hook);

  void SetDestination(std::shared_ptr<IUserLogDestination> destination);

  // The fragments as they are sent (exposed for the tests of their exact form).
  std::string BuildGa4Fragment(const std::string& category, const std::string& action,
                               const std::string& label) const;
  std::string BuildFunnelJson(const std::string& eventType, const std::string& coreFuncName,
                              int funcStep, const std::string& category, const std::string& action,
                              const std::string& label, bool isToolkitEvent);

  const std::string& fileNameId() const { return fileNameId_; }
  const std::string& uiLanguagePart() const { return uiLanguagePart_; }
  const std::string& uiCountryPart() const { return uiCountryPart_; }

private:
  struct Context {
    int siteId = 0;
    std::string productName;
    std::string extraDownloadUrl;
    bool isToolkit = false;
    std::string workDir;
    int mainPid = 0;
    IUserLogWindow* window = nullptr;
    bool isNewDay = false;
  };

  bool autoRun() const;
  std::shared_ptr<IUserLogDestination> destination() const;
  Context context() const;

  void mirrorFlowError(const std::string& category, const std::string& action,
                       const std::string& label);
  int sendGa4(const std::string& category, const std::string& action, const std::string& label);
  int sendGa4Waiting(const std::string& category, const std::string& action,
                     const std::string& label);
  int sendFunnelWaiting(const std::string& json, const std::string& category,
                        const std::string& action);
  void enqueue(CTimedLock& lock, std::deque<UserLogRecord>& queue, UserLogRecord record);

  void senderThread();
  bool queuesEmpty();
  void runIdleCheckHook();
  bool waitForSender(std::chrono::milliseconds limit);
  void drainOne(CTimedLock& lock, std::deque<UserLogRecord>& queue, bool funnel);
  void runVersionCheckOnce();

  UserLogFacts facts_;
  std::string fileNameId_;
  std::string osText_;
  std::string uiLanguagePart_;
  std::string uiCountryPart_;

  mutable std::mutex destinationMutex_;
  std::shared_ptr<IUserLogDestination> destination_;

  mutable std::mutex contextMutex_;
  Context context_;
  std::shared_ptr<CGaLogFile> galog_;  // guarded by contextMutex_; replaced by InitUserLog

  std::atomic<bool> flowErrorStarted_{false};
  std::atomic<bool> toolkitErrorStarted_{false};
  std::atomic<int> flowErrorStep_{1};
  std::atomic<int> toolkitErrorStep_{1};
  std::atomic<bool> versionCheckPending_{true};

  CTimedLock ga4Lock_;
  CTimedLock funnelLock_;
  std::deque<UserLogRecord> ga4Queue_;
  std::deque<UserLogRecord> funnelQueue_;

  std::mutex hookMutex_;
  std::function<void()> idleCheckHook_;  // guarded by hookMutex_

  std::atomic<bool> exitRequested_{false};
  std::atomic<bool> abandon_{false};  // the destructor: stop without delivering the rest
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool senderDone_ = false;  // guarded by wakeMutex_
  std::condition_variable senderFinished_;
  std::thread sender_;
};
