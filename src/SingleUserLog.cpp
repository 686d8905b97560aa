#include "SingleUserLog.h"

#include <easylogging++.h>
#include <json/json.h>

#include <chrono>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "src/FlowVocabulary.h"
#include "src/FuntionImpl/DistributionChannel.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "src/GaLogFile.h"
#include "weblog/UrlEncoding.h"

namespace {

using namespace std::chrono_literals;
constexpr auto kLockWait = 200ms;
constexpr auto kIdleSleep = 500ms;
constexpr auto kExitWait = 600000ms;
// Longer than the longest single call of the sender into the web log client: the identity (at
// most eleven small GETs of 12 s each) or one report (40 s at most).
constexpr auto kAbandonWait = 180000ms;
constexpr int kMaxRequeues = 3;
constexpr int kWaitAttempts = 3;
constexpr int kIdentityAttempts = 3;

std::mutex processDestinationMutex;
std::shared_ptr<IUserLogDestination>& processDestination() {
  static std::shared_ptr<IUserLogDestination> destination;
  return destination;
}
std::atomic<CSingleUserLog*> processInstance{nullptr};

// The part of the file name between its last "_" and its last "." (to the end of the name when
// the "." comes first); empty when either is missing.
std::string fileNameIdOf(const std::string& exePath) {
  const std::string name = platform::fileNameOf(exePath);
  const auto underscore = name.rfind('_');
  const auto dot = name.rfind('.');
  if (underscore == std::string::npos || dot == std::string::npos) return {};
  const auto end = dot > underscore ? dot : name.size();
  return name.substr(underscore + 1, end - underscore - 1);
}

std::string textOf(const char* text) { return text ? std::string(text) : std::string(); }

std::string styled(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "   ";
  return Json::writeString(builder, value) + "\n";
}

}  // namespace

CSingleUserLog& CSingleUserLog::instance() {
  // Never destroyed: threads that are never joined (the install worker) may raise events until
  // the very end of the process, after static objects are gone.
  static CSingleUserLog* const log = new CSingleUserLog(UserLogFacts::ofThisProcess(), [] {
    std::lock_guard lock(processDestinationMutex);
    return processDestination();
  }());
  processInstance = log;
  return *log;
}

CSingleUserLog* CSingleUserLog::existingInstance() { return processInstance.load(); }

void CSingleUserLog::UseDestination(std::shared_ptr<IUserLogDestination> destination) {
  {
    std::lock_guard lock(processDestinationMutex);
    processDestination() = destination;
  }
  // Replacing the destination of a running instance; this call never creates the instance.
  if (auto* log = existingInstance()) log->SetDestination(std::move(destination));
}

CSingleUserLog::CSingleUserLog(UserLogFacts facts, std::shared_ptr<IUserLogDestination> destination)
    : facts_(std::move(facts)), destination_(std::move(destination)) {
  if (!facts_.today) facts_.today = [] {
    const auto now = platform::localTimeNow();
    return LocalDate{now.year, now.month, now.day};
  };
  fileNameId_ = fileNameIdOf(facts_.exePath);
  osText_ = facts_.osName + (facts_.wow64 ? " 64bit" : " 32bit");
  const auto split = facts_.uiLocaleName.find('_');
  if (split == std::string::npos) {
    uiLanguagePart_ = uiCountryPart_ = "Unknown";
  } else {
    uiLanguagePart_ = facts_.uiLocaleName.substr(0, split);
    uiCountryPart_ = facts_.uiLocaleName.substr(split + 1);
  }
  if (!autoRun()) sender_ = std::thread([this] { senderThread(); });
}

CSingleUserLog::~CSingleUserLog() {
  // The sender uses this object; it must be gone before the members are. It stops at its next
  // check without delivering what is left (WaitThreadForExit is the place for delivering).
  abandon_ = true;
  exitRequested_ = true;
  wake_.notify_all();
  if (sender_.joinable()) sender_.join();
  std::lock_guard lock(destinationMutex_);
  destination_.reset();
}

bool CSingleUserLog::autoRun() const { return LocalSettings(facts_.settingsFolder).isAutoRun(); }

std::shared_ptr<IUserLogDestination> CSingleUserLog::destination() const {
  std::lock_guard lock(destinationMutex_);
  return destination_;
}

void CSingleUserLog::SetDestination(std::shared_ptr<IUserLogDestination> destination) {
  std::lock_guard lock(destinationMutex_);
  destination_ = std::move(destination);
}

CSingleUserLog::Context CSingleUserLog::context() const {
  std::lock_guard lock(contextMutex_);
  return context_;
}

void CSingleUserLog::InitUserLog(int siteId, const std::string& productName,
                                 const std::string& extraDownloadUrl, bool isToolkit,
                                 const std::string& workDir, int mainPid, IUserLogWindow* window) {
  std::shared_ptr<CGaLogFile> galog =
      workDir.empty() ? nullptr
                      : std::make_shared<CGaLogFile>(platform::joinPath(workDir, CGaLogFile::kFileName));
  const bool newDay = galog ? galog->CheckNewDay(facts_.today()) : false;
  std::lock_guard lock(contextMutex_);
  context_.siteId = siteId;
  context_.productName = productName;
  context_.extraDownloadUrl = extraDownloadUrl;
  context_.isToolkit = isToolkit;
  context_.workDir = workDir;
  context_.mainPid = mainPid;
  context_.window = window;
  context_.isNewDay = newDay;
  galog_ = std::move(galog);
}

// ---------------------------------------------------------------------------------------------
// Producers

int CSingleUserLog::AddUserLog(const char* category, const char* action, const char* label,
                               bool bWait) {
  if (autoRun()) return kAutoRunResult;
  UserLogRecord record;
  record.text5 = textOf(category);
  record.text2 = textOf(action);
  record.text4 = textOf(label);
  mirrorFlowError(record.text5, record.text2, record.text4);
  if (!bWait) {
    enqueue(ga4Lock_, ga4Queue_, std::move(record));
    return 0;
  }
  return sendGa4Waiting(record.text5, record.text2, record.text4);
}

void CSingleUserLog::mirrorFlowError(const std::string& category, const std::string& action,
                                     const std::string& label) {
  using namespace flow;
  auto group = [&](std::atomic<bool>& started, std::atomic<int>& step, const char* stage,
                   bool toolkitStep) {
    if (!started.exchange(true))
      AddUserLog_funnel(funnel::kCoreFuncEvent, stage, stepindex::kBeginEnd, category::kDownload,
                        funnel::kCoreFuncStart, funnel::kNull, false, false);
    AddUserLog_funnel(funnel::kCoreFuncEvent, stage, step.fetch_add(1), category::kDownload, label,
                      funnel::kNull, false, toolkitStep);
  };
  if (action == error::kFlowErrorToolkit) {
    group(toolkitErrorStarted_, toolkitErrorStep_, stage::kFlowToolkitError, true);
  } else if (action == error::kFlowError) {
    group(flowErrorStarted_, flowErrorStep_, stage::kFlowError, false);
  } else if (category == category::kCrashRate && action == keypoint::kClose) {
    if (flowErrorStarted_)
      AddUserLog_funnel(funnel::kCoreFuncEvent, stage::kFlowError, stepindex::kBeginEnd,
                        category::kDownload, funnel::kCoreFuncEnd, funnel::kNull, false, false);
    if (toolkitErrorStarted_)
      AddUserLog_funnel(funnel::kCoreFuncEvent, stage::kFlowToolkitError, stepindex::kBeginEnd,
                        category::kDownload, funnel::kCoreFuncEnd, funnel::kNull, false, false);
  }
}

int CSingleUserLog::AddUserLog_funnel(const std::string& eventType, const std::string& coreFuncName,
                                      int funcStep, const std::string& category,
                                      const std::string& action, const std::string& label,
                                      bool bWait, bool isToolkitEvent) {
  if (autoRun()) return kAutoRunResult;
  std::string json =
      BuildFunnelJson(eventType, coreFuncName, funcStep, category, action, label, isToolkitEvent);
  if (!bWait) {
    UserLogRecord record;
    record.text1 = std::move(json);
    enqueue(funnelLock_, funnelQueue_, std::move(record));
    return 0;
  }
  return sendFunnelWaiting(json, category, action);
}

void CSingleUserLog::enqueue(CTimedLock& lock, std::deque<UserLogRecord>& queue,
                             UserLogRecord record) {
  // A lock that stays busy for 200 ms costs the event, never the caller's time.
  if (!lock.try_lock_for(kLockWait)) return;
  queue.push_back(std::move(record));
  lock.unlock();
  wake_.notify_all();
}

// ---------------------------------------------------------------------------------------------
// Record formats

std::string CSingleUserLog::BuildGa4Fragment(const std::string& category, const std::string& action,
                                             const std::string& label) const {
  // Values come from outside too (a CDN label from a download server's headers): their "&",
  // "=" and "%" are escaped so that a value stays one value; the client encodes the rest.
  const auto v = [](const std::string& value) { return escapeFragmentValue(value); };
  const Context ctx = context();
  const std::string dimensions =
      "&ep.cd1=" + v(facts_.toolsVersion) + "&ep.cd2=" + v(FuntionImpl::GetTrafficType(ctx.siteId)) +
      "&ep.cd3=" + v(FuntionImpl::GetChannelName(ctx.siteId, ctx.extraDownloadUrl, facts_.channels)) +
      "&ep.cd4=" + v(ctx.productName) + "&ep.cd5=" + v(uiCountryPart_) + "&ep.cd6=" + v(uiLanguagePart_) +
      "&ep.cd7=" + v(osText_) + "&ep.cd8=" + std::to_string(ctx.isToolkit ? 0 : 1);
  return "&tid=G-Q4HKZ81MWD&ep.bm_productname=Downloader&ep.bm_productversion=" +
         v(facts_.toolsVersion) + "&ep.bm_category=" + v(category) + "&ep.bm_action=" + v(action) +
         "&ep.bm_label=" + v(label) + "&en=" + v(action) + dimensions;
}

std::string CSingleUserLog::BuildFunnelJson(const std::string& eventType,
                                            const std::string& coreFuncName, int funcStep,
                                            const std::string& category, const std::string& action,
                                            const std::string& label, bool isToolkitEvent) {
  runVersionCheckOnce();
  const Context ctx = context();
  Json::Value root(Json::objectValue);
  root["is_new"] = ctx.isNewDay ? 1 : 0;
  root["brand"] = "PC";
  root["model"] = "PC";
  root["product"] = ctx.productName;
  root["product_version"] = ctx.window ? ctx.window->productVersion() : std::string();
  root["email"] = "";
  root["phone"] = "";
  root["cross_end_id"] =
      (ctx.window && ctx.window->appendPackageName()) ? fileNameId_ : std::string();
  root["source_type"] = "downloader";
  root["tools_version"] = facts_.toolsVersion;
  root["tools_lang"] = ctx.window ? ctx.window->toolsLang() : std::string();
  root["kit_type"] = isToolkitEvent ? 2 : (ctx.isToolkit ? 1 : 0);
  Json::Value actions(Json::objectValue);
  actions["event_category"] = category;
  actions["event_action"] = action;
  actions["event_label"] = label;
  if (!coreFuncName.empty()) {
    actions["core_func_name"] = coreFuncName;
    actions["func_step"] = funcStep;
  }
  actions["event_type"] = eventType.empty() ? std::string("event") : eventType;
  root["actions"] = actions;
  root["pid"] = ctx.mainPid;
  return styled(root);
}

void CSingleUserLog::runVersionCheckOnce() {
  // Needs the work folder; before InitUserLog names one the check waits for a later record.
  if (!versionCheckPending_) return;
  std::shared_ptr<CGaLogFile> galog;
  {
    std::lock_guard lock(contextMutex_);
    if (!galog_ || !versionCheckPending_.exchange(false)) return;
    galog = galog_;
  }
  galog->CheckVersion(facts_.toolsVersion);
}

// ---------------------------------------------------------------------------------------------
// Sending

int CSingleUserLog::sendGa4(const std::string& category, const std::string& action,
                            const std::string& label) {
  if (autoRun()) return kAutoRunResult;
  auto dest = destination();
  if (!dest) return kNoClientResult;
  return dest->SendGA4Hit(BuildGa4Fragment(category, action, label));
}

int CSingleUserLog::sendGa4Waiting(const std::string& category, const std::string& action,
                                   const std::string& label) {
  if (!destination()) return kNoClientResult;
  int result = 0;
  for (int attempt = 0; attempt < kWaitAttempts; ++attempt)
    if ((result = sendGa4(category, action, label)) == 0) return 0;
  LOG(INFO) << "send ga4 fail, bWait = true, retry is max, retcode = " << result << ", "
            << category << "###" << action;
  return result;
}

int CSingleUserLog::sendFunnelWaiting(const std::string& json, const std::string& category,
                                      const std::string& action) {
  auto dest = destination();
  if (!dest) return kNoClientResult;
  int result = 0;
  for (int attempt = 0; attempt < kWaitAttempts; ++attempt)
    if ((result = dest->SoftDataReport(json)) == 0) return 0;
  LOG(INFO) << "send funnel fail, bWait = true, retry is max, retcode = " << result << ", "
            << category << "###" << action;
  return result;
}

bool CSingleUserLog::queuesEmpty() {
  // Both queues are looked at under their locks; a lock that stays busy counts as "not empty"
  // so that the pass is retried rather than the thread ending with records left.
  bool empty = true;
  for (auto [lock, queue] : {std::pair{&ga4Lock_, &ga4Queue_}, std::pair{&funnelLock_, &funnelQueue_}}) {
    if (!lock->try_lock_for(kLockWait)) return false;
    empty = empty && queue->empty();
    lock->unlock();
  }
  return empty;
}

void CSingleUserLog::senderThread() {
  for (int attempt = 0; attempt < kIdentityAttempts && !abandon_; ++attempt) {
    auto dest = destination();
    if (!dest || dest->InitIdentity() == 0) break;
  }
  while (!abandon_) {
    // The exit request is read before the queues: a record queued before exit was requested
    // is then always seen, and the thread never ends with it still queued.
    const bool exiting = exitRequested_;
    runIdleCheckHook();
    if (queuesEmpty()) {
      if (exiting) break;
      std::unique_lock lock(wakeMutex_);
      wake_.wait_for(lock, kIdleSleep);
      continue;
    }
    drainOne(ga4Lock_, ga4Queue_, false);
    if (abandon_) break;
    drainOne(funnelLock_, funnelQueue_, true);
  }
  std::lock_guard lock(wakeMutex_);
  senderDone_ = true;
  senderFinished_.notify_all();
}

void CSingleUserLog::SetIdleCheckHook(std::function<void()> hook) {
  std::lock_guard lock(hookMutex_);
  idleCheckHook_ = std::move(hook);
}

void CSingleUserLog::runIdleCheckHook() {
  std::function<void()> hook;
  {
    std::lock_guard lock(hookMutex_);
    hook = idleCheckHook_;
  }
  if (hook) hook();
}

void CSingleUserLog::drainOne(CTimedLock& lock, std::deque<UserLogRecord>& queue,
                              bool funnel) {
  if (!lock.try_lock_for(kLockWait)) return;
  if (queue.empty()) {
    lock.unlock();
    return;
  }
  UserLogRecord record = std::move(queue.front());
  queue.pop_front();
  lock.unlock();

  auto dest = destination();
  if (!dest) return;  // nowhere to send: the record is dropped
  const int result = funnel ? dest->SoftDataReport(record.text1)
                            : sendGa4(record.text5, record.text2, record.text4);
  if (result == 0) return;
  if (record.retryCount < kMaxRequeues && lock.try_lock_for(kLockWait)) {
    ++record.retryCount;
    queue.push_back(record);
    lock.unlock();
  }
  if (record.retryCount == kMaxRequeues)
    LOG(INFO) << (funnel ? "send funnel fail in funnel queue, retry is max, retcode = "
                         : "send ga4 fail in ga4 queue, retry is max, retcode = ")
              << result << ", " << record.text5 << "###" << record.text2;
}

void CSingleUserLog::RequestExit() {
  exitRequested_ = true;
  wake_.notify_all();
}

bool CSingleUserLog::WaitThreadForExit() {
  LOG(INFO) << "CSingleUserLog WaitThreadForExit";
  RequestExit();
  if (!sender_.joinable()) return true;
  // What is still queued after the wait is given up: the sender then stops after the request in
  // flight, and every request has a total limit of its own, so the exit as a whole is bounded.
  if (!waitForSender(kExitWait)) {
    abandon_ = true;
    wake_.notify_all();
    waitForSender(kAbandonWait);
  }
  if (waitForSender(0ms)) sender_.join();
  return true;
}

bool CSingleUserLog::waitForSender(std::chrono::milliseconds limit) {
  std::unique_lock lock(wakeMutex_);
  return senderFinished_.wait_for(lock, limit, [this] { return senderDone_; });
}
