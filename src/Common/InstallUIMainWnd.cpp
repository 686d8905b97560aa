#include "src/Common/InstallUIMainWnd.h"

#include <easylogging++.h>

#include <algorithm>
#include <ctime>

#include "platform/Files.h"
#include "platform/SharedFile.h"
#include "src/CConfigure/CConfigure.h"
#include "src/Common/CCdnFailureCounter.h"
#include "src/Common/CDiskSpaceCheck.h"
#include "src/Common/CInstallPathCheck.h"
#include "src/Common/CPackageNaming.h"
#include "src/Common/IMessageBoxes.h"
#include "src/Common/InstallMessages.h"
#include "src/Common/InstallWindowRules.h"
#include "src/Common/ProductStart.h"
#include "src/Common/SubProgramList.h"
#include "src/FlowVocabulary.h"
#include "src/FuntionImpl/ProductService.h"
#include "src/FuntionImpl/RunningProduct.h"
#include "src/SingleUserLog.h"
#include "toolkit/Control.h"
#include "toolkit/Messages.h"
#include "toolkit/NotifyMsg.h"
#include "toolkit/Progress.h"
#include "toolkit/TabLayout.h"
#include "toolkit/Toolkit.h"

// The logger brings windows.h on Windows, whose PostMessage macro would rename the window's own.
#undef PostMessage

namespace {

// The worker moved the install path to another drive (the text waits in movedPath_).
constexpr unsigned kMsgPathMoved = 2960;
constexpr int kBoxRunning = 3;
constexpr int kBoxTimeout = 6;
constexpr int kBoxSignature = 7;
constexpr int kBoxStartFailed = 12;

const char* kMainTab = "main_tablayout";
const char* kPageTab = "page_layout";
const char* kProgressBar = "install_progress";
const char* kPathEdit = "install_file_path_edit";
const char* kOkLayout = "layout_install_ok";
const char* kFailLayout = "layout_install_fail";
const char* kStartButton = "start_app";

}  // namespace

InstallUIMainWnd::InstallUIMainWnd(InstallServices services, IMessageBoxes& boxes,
                                   InstallTimings timings)
    : services_(std::move(services)), boxes_(boxes), timings_(timings) {}

InstallUIMainWnd::~InstallUIMainWnd() {
  shuttingDown_ = true;
  joinWorker();
}

void InstallUIMainWnd::InitWindow() {
  if (auto* edit = FindControl(kPathEdit); edit && edit->text().empty())
    edit->setText(platform::joinPath(platform::tempFolder(), "Zelvik"));
}

void InstallUIMainWnd::OnClick(ui::NotifyMsg& msg) {
  if (!msg.sender) return;
  const std::string& name = msg.sender->name();
  if (name == "install_btn") onInstallClick();
  else if (name == "retry_btn") onRetryClick();
  else if (name == kStartButton) onStartClick();
}

void InstallUIMainWnd::onInstallClick() {
  LOG(INFO) << " Click install button";
  CSingleUserLog& events = services_.events;
  events.AddUserLog(flow::category::kDownload, flow::step::kDownStart, "", false);
  events.AddUserLog_funnel(flow::funnel::kCoreFuncEvent, flow::stage::kDownloading, 0,
                           flow::category::kDownload, flow::funnel::kCoreFuncStart,
                           flow::funnel::kNull, false, false);
  events.AddUserLog_funnel(flow::funnel::kCoreFuncEvent, flow::stage::kDownloading,
                           flow::stepindex::kDownStart, flow::category::kDownload,
                           flow::coreaction::kDownStart, flow::funnel::kNull, false, false);
  static std::once_flag startTimeSent;
  std::call_once(startTimeSent, [&] {
    const auto labels = InstallWindowRules::startTimeLabels(std::time(nullptr));
    events.AddUserLog(flow::category::kDownload, "StartTimeDate", labels.date.c_str(), false);
    events.AddUserLog(flow::category::kDownload, "StartTimeHour", labels.hour.c_str(), false);
  });
  events.AddUserLog(flow::category::kOther, "SetLanguage", InstallWindowRules::languageName(0), false);
  StartInstall();
}

void InstallUIMainWnd::onRetryClick() {
  LOG(INFO) << " User click try again button to retry";
  services_.events.AddUserLog(flow::category::kDownload, flow::step::kClickTryAgain,
                              flow::retry::label(retried_), false);
  services_.events.AddUserLog_funnel(flow::funnel::kCoreFuncEvent, flow::stage::kDownloading, 0,
                                     flow::category::kDownload, flow::funnel::kCoreFuncStart,
                                     flow::funnel::kNull, false, false);
  retried_ = true;
  setProgress(0);
  StartInstall();
}

int InstallUIMainWnd::StartInstall() {
  const CConfigure& config = services_.config;
  platform::ProcessEntry running;
  if (!FuntionImpl::AppIsRunning(config.Process_name, &running)) {
    if (running.id != 0) boxes_.ShowMessageBox(kBoxRunning, true);
    return -1;
  }
  CInstallPathCheck pathCheck(services_.space, services_.events, [this](const std::string& field) {
    return InstallWindowRules::installPath(field, services_.config.Software_name);
  });
  const InstallPathOutcome outcome = pathCheck.Check(config, pathField());
  if (auto* edit = FindControl(kPathEdit)) edit->setText(outcome.pathField);
  if (outcome.verdict != InstallPathVerdict::Proceed) {
    boxes_.ShowMessageBox(static_cast<int>(outcome.verdict), true);
    return -1;
  }
  FuntionImpl::StopProductService(config.Software_id);
  selectPage(kMainTab, 1);
  selectPage(kPageTab, 1);
  setVisible(kOkLayout, true);
  setVisible(kFailLayout, false);
  closeState_ = 2;

  joinWorker();  // the earlier attempt's worker has posted its last message
  InstallAttempt attempt;
  attempt.retried = retried_;
  attempt.pathField = outcome.pathField;
  attempt.installFolder = outcome.installFolder;
  attempt.isToolkit = config.IsToolkit != 0;
  worker_ = std::thread([this, attempt] {
    InstallWorker(services_, *this, shared_, attempt, timings_).run();
  });
  return 0;
}

void InstallUIMainWnd::onStartClick() {
  CSingleUserLog& events = services_.events;
  const CConfigure& config = services_.config;
  launchPending_ = true;
  events.AddUserLog(flow::category::kDownload, flow::step::kProgramLaunch, "", config.Gif_duration == 0);
  events.AddUserLog_funnel(flow::funnel::kCoreFuncEvent, flow::stage::kStarting, 0,
                           flow::category::kDownload, flow::funnel::kCoreFuncStart,
                           flow::funnel::kNull, false, false);
  events.AddUserLog_funnel(flow::funnel::kCoreFuncEvent, flow::stage::kStarting,
                           flow::stepindex::kProgramLaunch, flow::category::kDownload,
                           flow::coreaction::kProgramLaunch, flow::funnel::kNull, false, false);
  // The launch animation comes with the window's looks; until then the product starts at once.
  if (!ProductStart(config, services_.subPrograms, events).run(installFolder(), nullptr))
    boxes_.ShowMessageBox(kBoxStartFailed, true);
  Close(0);
}

std::intptr_t InstallUIMainWnd::HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t,
                                              bool& handled) {
  const int id = static_cast<int>(wParam);
  if (msg == ui::kMsgTimer && (id == kVerifyCreepTimer || id == kInstallCreepTimer ||
                               id == static_cast<int>(installmsg::kConfigWaitTimer))) {
    onTimer(id);
    handled = true;
  }
  return 0;
}

void InstallUIMainWnd::onTimer(int id) {
  const int v = progress();
  if (id == static_cast<int>(installmsg::kConfigWaitTimer)) {
    if (v > 4) KillTimer(id);
    else setProgress(v + 1);
  } else if (id == kVerifyCreepTimer) {
    if (shared_.setupStarted == 1 || v + 1 > 90) KillTimer(id);
    else setProgress(v + 1);
  } else if (id == kInstallCreepTimer) {
    if (shared_.setupFinished != 0 || v + 1 >= 100) KillTimer(id);
    else setProgress(v + 1);
  }
}

std::intptr_t InstallUIMainWnd::HandleCustomMessage(unsigned msg, std::uintptr_t wParam,
                                                    std::intptr_t, bool& handled) {
  handled = true;
  switch (msg) {
    case installmsg::kDownloadFailed: onDownloadFailed(static_cast<int>(wParam)); break;
    case installmsg::kAppDownloaded:
      setProgress(100);
      recordProductLanguage();
      showResultPage();
      break;
    case installmsg::kVerifyStarted:
      setProgress(80);
      SetTimer(kVerifyCreepTimer, 2000);
      break;
    case installmsg::kSetupStarted: onSetupStarted(); break;
    case installmsg::kSetupTimeout:
      showFailLayout();
      boxes_.ShowMessageBox(kBoxTimeout, true);
      showResultPage();
      break;
    case installmsg::kInstallFinished:
      showResultPage();
      setVisible(kStartButton, true);
      break;
    case installmsg::kSignatureFailed:
      boxes_.ShowMessageBox(kBoxSignature, true);
      showFailLayout();
      showResultPage();
      break;
    case installmsg::kNoSpace:
      showFailLayout();
      showResultPage();
      break;
    case installmsg::kDownloadProgress:
      if (progress() < static_cast<int>(wParam)) setProgress(static_cast<int>(wParam));
      break;
    case installmsg::kStartProduct: onStartClick(); break;
    case kMsgPathMoved: {
      std::lock_guard lock(movedLock_);
      if (auto* edit = FindControl(kPathEdit)) edit->setText(movedPath_);
      break;
    }
    default: handled = false;
  }
  return 0;
}

void InstallUIMainWnd::onDownloadFailed(int result) {
  bool cdnFailed = false;
  const int kind = InstallWindowRules::failBoxKind(result, cdnFailed);
  if (cdnFailed) CCdnFailureCounter(services_.config.Software_name).Increment();
  boxes_.ShowMessageBox(kind, true);
  services_.events.AddUserLog(flow::category::kDownload, flow::step::kDownFail,
                              flow::retry::label(retried_), false);
  showFailLayout();
  showResultPage();
}

// The install creep runs at the pace of the bytes the packages install.
void InstallUIMainWnd::onSetupStarted() {
  KillTimer(kVerifyCreepTimer);
  setProgress(90);
  std::string folder;
  std::uint64_t total = 0;
  if (services_.naming.TemporaryFolder(folder)) {
    const std::string package = platform::joinPath(
        folder, services_.naming.PackageFileName(services_.config.Software_version));
    total += static_cast<std::uint64_t>(std::max<std::int64_t>(platform::fileSize(package), 0));
  }
  for (const auto& entry : services_.subPrograms.snapshot())
    total += static_cast<std::uint64_t>(std::max<std::int64_t>(platform::fileSize(entry.localPath), 0));
  // A timer needs a period; the smallest packages creep as fast as the system's timers allow.
  const auto period = std::max<std::int64_t>(InstallWindowRules::setupCreepPeriodMs(total), 10);
  SetTimer(kInstallCreepTimer, static_cast<int>(period));
}

void InstallUIMainWnd::showFailLayout() {
  setVisible(kOkLayout, false);
  setVisible(kFailLayout, true);
  setVisible(kStartButton, true);
}

void InstallUIMainWnd::showResultPage() {
  selectPage(kMainTab, 0);
  closeState_ = 1;
}

int InstallUIMainWnd::progress() const {
  auto* bar = dynamic_cast<ui::Progress*>(FindControl(kProgressBar));
  return bar ? bar->value() : 0;
}

void InstallUIMainWnd::setProgress(int value) {
  if (auto* bar = dynamic_cast<ui::Progress*>(FindControl(kProgressBar))) bar->setValue(value);
}

void InstallUIMainWnd::setVisible(const char* name, bool visible) {
  if (auto* control = FindControl(name)) control->setVisible(visible);
}

void InstallUIMainWnd::selectPage(const char* tab, int page) {
  if (auto* layout = dynamic_cast<ui::TabLayout*>(FindControl(tab))) layout->selectItem(page);
}

std::string InstallUIMainWnd::pathField() const {
  auto* edit = FindControl(kPathEdit);
  return edit ? edit->text() : std::string();
}

std::string InstallUIMainWnd::installFolder() const {
  return InstallWindowRules::installPath(pathField(), services_.config.Software_name);
}

void InstallUIMainWnd::joinWorker() {
  if (worker_.joinable()) worker_.join();
}

void InstallUIMainWnd::postInstallMessage(unsigned message, std::uintptr_t wParam) {
  if (!shuttingDown_) PostMessage(message, wParam);
}

void InstallUIMainWnd::requestTimer(unsigned id, unsigned periodMs) {
  if (!shuttingDown_) SetTimer(static_cast<int>(id), static_cast<int>(periodMs));
}

void InstallUIMainWnd::requestKillTimer(unsigned id) {
  if (!shuttingDown_) KillTimer(static_cast<int>(id));
}

void InstallUIMainWnd::installPathMoved(const std::string& path) {
  {
    std::lock_guard lock(movedLock_);
    movedPath_ = path;
  }
  if (!shuttingDown_) PostMessage(kMsgPathMoved);
}

void InstallUIMainWnd::showReplacePackageBox(const std::string& title, const std::string& text) {
  if (shuttingDown_) return;
  ui::Toolkit::host().callOnUiThread([&] { boxes_.ShowPlainBox(title, text); });
}

// The installer language record for the product comes with the window's language support.
void InstallUIMainWnd::recordProductLanguage() {}

void InstallUIMainWnd::requestClose() {
  if (!shuttingDown_) PostMessage(ui::kMsgClose);
}
