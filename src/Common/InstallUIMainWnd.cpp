/*
 * Runs the installer's main window on the UI thread: start-up checks and events, the settings and
 * language panels, the install button and the pages that follow. A click on install, or the
 * auto-run timer, goes through StartInstall, which checks the running product and the install
 * path, switches to the progress page and starts one InstallWorker thread with a copied
 * InstallAttempt. The worker reports back only through postInstallMessage and the other
 * IInstallWindow calls, which post messages or set timers that HandleCustomMessage and onTimer
 * turn into progress, boxes and the result page. State shared with the worker lives in shared_,
 * and in movedPath_ under movedLock_. shuttingDown_ stops all posting once the window is being
 * destroyed or its threads have been let go.
 */
#include "src/Common/InstallUIMainWnd.h"

#include <easylogging++.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/SharedFile.h"
#include "platform/Shell.h"
#include "platform/SystemInfo.h"
#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/IConfigSource.h"
#include "src/Common/CAlientWnd.h"
#include "src/Common/CCbsBanner.h"
#include "src/Common/CCbsPrivacy.h"
#include "src/Common/CCdnFailureCounter.h"
#include "src/Common/CCrossEndCheck.h"
#include "src/Common/CRegionCheck.h"
#include "src/Common/EnumLanguage.h"
#include "src/Common/CDiskSpaceCheck.h"
#include "src/Common/CInstallPathCheck.h"
#include "src/Common/CPackageNaming.h"
#include "src/Common/IMessageBoxes.h"
#include "src/Common/InstallMessages.h"
#include "src/Common/InstallWindowRules.h"
#include "src/Common/ProductStart.h"
#include "src/Common/SubProgramList.h"
#include "src/Common/TextFormat.h"
#include "src/FlowVocabulary.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "src/FuntionImpl/NetFrameCheck.h"
#include "src/FuntionImpl/ProductService.h"
#include "src/FuntionImpl/RunningProduct.h"
#include "src/SingleUserLog.h"
#include "src/UserLogFacts.h"
#include "toolkit/Combo.h"
#include "toolkit/Container.h"
#include "toolkit/Control.h"
#include "toolkit/ListLabelElement.h"
#include "toolkit/Messages.h"
#include "toolkit/NotifyMsg.h"
#include "toolkit/Option.h"
#include "toolkit/Progress.h"
#include "toolkit/TabLayout.h"
#include "toolkit/Toolkit.h"

// The logger brings windows.h on Windows, whose PostMessage macro would rename the window's own.
#undef PostMessage

namespace {

// The worker moved the install path to another drive (the text waits in movedPath_).
constexpr unsigned kMsgPathMoved = 2960;
constexpr unsigned kMsgDeletePackage = 2943;
constexpr unsigned kMsgBannersReady = 2582;
constexpr int kBannerInterval = 3000;
// Box kinds for IMessageBoxes::ShowMessageBox; closeState_ and the path verdict are passed as
// kinds too.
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
const char* kSettingOption = "install_setting";
const char* kSettingTab = "set_layout";
const char* kLicenseLink = "license_link";
const char* kLicenseCheck = "license_checkbox";
const char* kFailAdvice = "text_fail_advice";
const char* kBannerDotsLayout = "hor_option";
const char* kLanguageCombo = "language_combox";
const char* kProgressLabel = "install_label";
const char* kSpaceFree = "space_free";
const char* kSpaceNeed = "space_need";
// Machine-wide registry key whose GA_PC value marks that the machine facts were already sent.
const char* kMachineKey = "SOFTWARE\\Brindlemoor\\Downloader2.5.0";

// "%.4d%.2d%.2d%.2d%.2d%.2d%.3d" of the local time now.
std::string localStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The milliseconds come from the same time point as the seconds above, so the stamp stays
  // consistent.
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
#ifdef _WIN32
  // localtime_s and localtime_r fill the caller's tm rather than a shared buffer, and they take
  // their arguments in opposite order.
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  char text[64];
  // Gives 17 digits: the year, then two digits each for month, day, hour, minute and second, then
  // three for milliseconds.
  std::snprintf(text, sizeof text, "%.4d%.2d%.2d%.2d%.2d%.2d%.3d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
  return text;
}

}  // namespace

// language_ is given this window, the configuration and a callback into ResizeWindow. The two
// handlers route selection changes to the banner dots, the licence box and the language combo.
InstallUIMainWnd::InstallUIMainWnd(InstallServices services, IMessageBoxes& boxes,
                                   InstallTimings timings, StartupServices startup)
    : services_(std::move(services)),
      boxes_(boxes),
      timings_(timings),
      startup_(std::move(startup)),
      language_(*this, services_.config, [this](bool resize, bool compact) { ResizeWindow(resize, compact); }) {
  addHandler("selectchanged", [this](ui::NotifyMsg& msg) { onSelectChanged(msg); });
  addHandler("itemselect", [this](ui::NotifyMsg& msg) { onLanguageItemSelect(msg); });
}

// shuttingDown_ is set first so that a worker still running stops posting to this window. Then the
// worker and the start-up threads are joined.
InstallUIMainWnd::~InstallUIMainWnd() {
  shuttingDown_ = true;
  joinWorker();
  threads_.joinAll();
}

// Detaches instead of joining: the threads may outlive this object, and the destructor's
// joinWorker then finds the worker not joinable. The flag still stops further posts.
void InstallUIMainWnd::letThreadsGo() {
  shuttingDown_ = true;
  threads_.detachAll();
  if (worker_.joinable()) worker_.detach();
}

void InstallUIMainWnd::InitWindow() {
  // The time from here until the end of InitWindow is logged as ClickToShowTime.
  showTimeStart_ = static_cast<std::int64_t>(platform::tickCountMs());
  // Counted before FindControls, which trims the banner dots down to this number.
  bannerCount_ = CountBannerImages();
  FindControls();
  CConfigure& config = services_.config;
  logStamp_ = localStamp();
  const auto programFiles = platform::programFilesFolder();
  // Without a Program Files folder the default root stays empty, and the path field keeps its
  // layout text.
  defaultInstallRoot_ = programFiles ? platform::joinPath(*programFiles, "Zelvik") : std::string();
  if (auto* edit = FindControl(kPathEdit); edit && !defaultInstallRoot_.empty())
    edit->setText(defaultInstallRoot_);
  // The work folder also goes to shared_, so the worker reads it under the lock.
  workDir_ = services_.naming.WorkFolder(config.Extra_download_url);
  shared_.setWorkDir(workDir_);
  std::string logName = services_.naming.PackageFileName(logStamp_);
  // The package name's last four characters become ".log", so a name ending in ".exe" ends in
  // ".log". A name shorter than four characters is kept as it is.
  if (logName.size() >= 4) logName.replace(logName.size() - 4, 4, ".log");
  logFilePath_ = platform::joinPath(workDir_, logName);
  if (startup_.useLogFile) startup_.useLogFile(logFilePath_);
  services_.subPrograms.clear();
  // Without a region checker the installer counts as not allowed: no machine facts, no launch
  // events and no start-up threads.
  const bool allowed = startup_.region && !startup_.region->IsNotSupport(false);
  LOG(INFO) << " Downloader version: " << UserLogFacts::ofThisProcess().toolsVersion
            << ", 64Bit: " << (platform::nativeArchIs64Bit() ? "True" : "False")
            << ", proc_id=" << platform::currentProcessId();
  const auto screen = platform::screenInfo().value_or(platform::ScreenInfo{});
  // The ratio of physical to logical width is the display scale: 2880 over 1440 logs 2, and a zero
  // logical width logs 1.
  const double scale = screen.logicalWidth > 0
                           ? static_cast<double>(screen.physicalWidth) / screen.logicalWidth : 1.0;
  LOG(INFO) << " Screen: " << screen.physicalWidth << "*" << screen.physicalHeight << ", " << scale;
  LOG(INFO) << " Request For Product Config -- [Downloader Id]: " << config.Downloader_id
            << " [Site Id]: " << config.Site_id << " [Language Id]: " << config.Language_id;
  services_.events.InitUserLog(config.Site_id, config.Software_name, config.Extra_download_url,
                               config.IsToolkit != 0, workDir_, config.MainPid, this);
  sendStartEvents(allowed);
  SetIcon(143);
  language_.DetectUiLanguage();
  if (allowed) {
    const auto shown = static_cast<std::int64_t>(platform::tickCountMs()) - showTimeStart_;
    services_.events.AddUserLog(flow::category::kOther, "ClickToShowTime",
                                std::to_string(shown).c_str(), false);
  }
  // Last, once the record's values for the log, the event log and the language have been read:
  // the start-up query may rewrite them.
  if (allowed) startStartupThreads();
  // In auto-run mode, kAutoInstallTimer presses the install button two seconds later.
  if (services_.settings.isAutoRun()) SetTimer(kAutoInstallTimer, 2000);
}

void InstallUIMainWnd::FindControls() {
  // The worker's advice URL from any earlier attempt is cleared.
  shared_.setAdviceUrl("");
  if (auto* dots = dynamic_cast<ui::Container*>(FindControl(kBannerDotsLayout)))
    for (int index = dots->count() - 1; index >= bannerCount_; --index) dots->removeAt(index);
  if (auto* edit = FindControl(kPathEdit); edit && !defaultInstallRoot_.empty())
    edit->setText(defaultInstallRoot_);
  const auto& offered = services_.config.Language_str;
  // Removes items whose user data (a language code) is not in Language_str. Walking backwards
  // keeps the indexes still to visit from shifting, and an empty list keeps every item.
  if (auto* combo = dynamic_cast<ui::Container*>(FindControl(kLanguageCombo)); combo && !offered.empty()) {
    for (int index = combo->count() - 1; index >= 0; --index) {
      const std::string& code = combo->itemAt(index)->userData();
      if (std::find(offered.begin(), offered.end(), code) == offered.end()) combo->removeAt(index);
    }
  }
  if (auto* extra = FindControl("extra_text")) extra->setText("");
}

// The events of the start: the crash-rate start, the machine facts once per machine and
// the launch, the last two only where the installer may run.
void InstallUIMainWnd::sendStartEvents(bool allowed) {
  CSingleUserLog& events = services_.events;
  events.AddUserLog(flow::category::kCrashRate, "Start", "", false);
  events.AddUserLog_funnel(flow::funnel::kKeypoint, flow::funnel::kNull, 0,
                           flow::category::kCorePublicModule, "Start", flow::funnel::kNull, false, false);
  if (allowed) sendMachineFactsOnce();
  if (!allowed) return;
  events.AddUserLog(flow::category::kDownload, flow::step::kLaunch, "", false);
  const char* actions[] = {flow::funnel::kCoreFuncStart, flow::coreaction::kLaunch,
                           flow::funnel::kCoreFuncEnd};
  const int steps[] = {0, flow::stepindex::kBeforeDownloadLaunch, 0};
  // Three funnel events: start, launch with its step index, and end. Start and end carry step 0.
  for (int i = 0; i < 3; ++i)
    events.AddUserLog_funnel(flow::funnel::kCoreFuncEvent, flow::stage::kBeforeDownload, steps[i],
                             flow::category::kDownload, actions[i], flow::funnel::kNull, false, false);
}

void InstallUIMainWnd::sendMachineFactsOnce() {
  // Any non-empty GA_PC value, written as "1" after the first send, stops later runs on this
  // machine from sending the facts again.
  const auto sent = platform::readRegistryText(platform::RegistryRoot::LocalMachine, kMachineKey, "GA_PC");
  if (sent && !sent->empty()) return;
  const UserLogFacts facts = UserLogFacts::ofThisProcess();
  CSingleUserLog& events = services_.events;
  const std::string os = facts.osName + (platform::nativeArchIs64Bit() ? " 64bit" : " 32bit");
  events.AddUserLog("PC", "SysOS", os.c_str(), false);
  events.AddUserLog("PC", "SysLanguage", facts.uiLocaleName.c_str(), false);
  const auto screen = platform::screenInfo().value_or(platform::ScreenInfo{});
  const std::string resolution =
      std::to_string(screen.physicalWidth) + "*" + std::to_string(screen.physicalHeight);
  events.AddUserLog("PC", "SysScreenResolution", resolution.c_str(), false);
  platform::writeRegistryText(platform::RegistryRoot::LocalMachine, kMachineKey, "GA_PC", "1");
}

// The asynchronous downloader-info query, the cross-end check and the privacy links.
void InstallUIMainWnd::startStartupThreads() {
  CConfigure& config = services_.config;
  // The query runs on a start-up thread and uses the configuration by reference, so the
  // configuration must outlive threads_, which the destructor joins.
  threads_.start([&config] { config.queryDownloadInfoAsync(); });
  startCrossEndThread();
  if (startup_.contentUrls)
    threads_.start([this] { CCbsPrivacy(services_.config, *startup_.contentUrls).GetCbsPrivacy(); });
}

// The cross-end check of the own file name; for a toolkit it also lists the sub-programs.
void InstallUIMainWnd::startCrossEndThread() {
  // Each call starts a new thread. onRetryClick calls this again for a toolkit whose sub-program
  // list is still empty.
  threads_.start([this] {
    CrossEndSetup setup{startup_.crossEndBase, startup_.ownFileName, workDir_,
                        platform::nativeArchIs64Bit()};
    CCrossEndCheck(setup, services_.subPrograms, startup_.region)
        .VerifyCrossEndId(services_.config.IsToolkit != 0, appendPackageName_);
  });
}

// The banner list of the content service, for the carousel of the progress page.
void InstallUIMainWnd::startBannerThread() {
  if (!startup_.contentUrls) return;
  // The language is read on the UI thread before the thread starts.
  const EnumLanguage language = language_.languageIndex();
  threads_.start([this, language] {
    CCbsBanner banner(services_.config, *startup_.contentUrls, workDir_,
                      [](const std::string& path) { return platform::fileSize(path) > 0; });
    // The post happens only when banners were fetched and the window is not shutting down; the
    // message reloads the carousel.
    if (banner.GetCbsBanner(language) && !shuttingDown_) PostMessage(kMsgBannersReady);
  });
}

int InstallUIMainWnd::CountBannerImages() const {
  // Counts skin\anima\1.png, 2.png and so on up to the first that cannot be loaded. If 1 to 4
  // load, n ends at 5 and the count is 4; if none load, the count is 0.
  int n = 1;
  while (ui::Toolkit::canLoadImage("skin\\anima\\" + std::to_string(n) + ".png")) ++n;
  return n - 1;
}

void InstallUIMainWnd::ResizeWindow(bool resize, bool compact) {
  // The compact form needs both flags and is 200 pixels shorter: with windowHeight_ at 560 it is
  // 360.
  const int height = resize && compact ? windowHeight_ - 200 : windowHeight_;
  ui::Rect r = bounds();
  setBounds({r.left, r.top, r.left + kWidth, r.top + height});
  Invalidate();
}

bool InstallUIMainWnd::SetBlurBehind(bool on) { return platform::setBlurBehind(GetHWND(), on); }

void InstallUIMainWnd::Notify(ui::NotifyMsg& msg) {
  // A lower-cased copy, so "Link" and "LINK" also open links, while the base class still gets the
  // message unchanged.
  std::string type = msg.type;
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (type == "link" && msg.sender) onLink(msg);
  WindowBase::Notify(msg);
}

void InstallUIMainWnd::OnClick(ui::NotifyMsg& msg) {
  if (!msg.sender) return;
  const std::string& name = msg.sender->name();
  // Names are checked in order. The settings option is compared by pointer and handled only when
  // the settings tab exists.
  if (name == "closebtn" || name == "install_closebtn" || name == "cancel_btn") CloseWithConfirm();
  else if (name == "minbtn" || name == "install_minbtn") Minimize();
  else if (name == "install_btn") onInstallClick();
  else if (name == "finish_btn") PostMessage(ui::kMsgClose, 0);
  else if (name == "browser_btn") BrowseInstallFolder();
  else if (name == "retry_btn") onRetryClick();
  else if (name == kStartButton) onStartClick();
  else if (msg.sender == FindControl(kSettingOption) && FindControl(kSettingTab)) onSettingsToggle();
}

void InstallUIMainWnd::onSettingsToggle() {
  auto* tab = dynamic_cast<ui::TabLayout*>(FindControl(kSettingTab));
  if (!tab) return;
  // When open, a click while tab page 1 shows goes back to the compact height and closes. A click
  // on any other page switches to page 1 at full height and stays open.
  if (settingsOpen_) {
    if (tab->currentSel() == 1) {
      ResizeWindow(true, true);
      settingsOpen_ = false;
    } else {
      ResizeWindow(true, false);
      tab->selectItem(1);
    }
  } else {
    // When closed, the click shows page 1 at full height and marks the panel open.
    tab->selectItem(1);
    ResizeWindow(true, false);
    settingsOpen_ = true;
  }
  settingsToggled_ = true;
  // Blur is on exactly while page 1 shows.
  SetBlurBehind(tab->currentSel() == 1);
}

void InstallUIMainWnd::onLink(ui::NotifyMsg& msg) {
  const CConfigure& config = services_.config;
  if (msg.sender->name() == kLicenseLink) {
    const std::string code = LanguageCode(language_.languageIndex());
    // wParam picks the link: 0 opens the privacy page, 1 the licence page, and any other value
    // nothing.
    const std::string url = msg.wParam == 0 ? config.getPrivacyUrl(code)
                          : msg.wParam == 1 ? config.getLicenseUrl(code) : std::string();
    if (!url.empty()) platform::shellOpenUrl(url);
    return;
  }
  if (msg.sender->name() != kFailAdvice) return;
  services_.events.AddUserLog(flow::category::kDownload, "8-2.ClickInstallLink",
                              flow::retry::label(retried_), false);
  // The advice link is derived from the worker's advice URL, the configuration's direct URLs and
  // the module's file name; an empty result opens nothing.
  const std::string url = InstallWindowRules::adviceLink(
      shared_.adviceUrl(), config.directUrls, config.Downloader_type, appendPackageName_,
      platform::fileNameOf(services_.modulePath));
  if (url.empty()) return;
  LOG(INFO) << " Open Advice Url: " << url;
  platform::shellOpenUrl(url);
}

void InstallUIMainWnd::onLanguageItemSelect(ui::NotifyMsg& msg) {
  auto* combo = dynamic_cast<ui::Combo*>(FindControl(kLanguageCombo));
  // A negative currentSel means nothing is chosen; a missing item falls back to English.
  if (!combo || msg.sender != combo || combo->currentSel() < 0) return;
  const ui::Control* item = combo->item(combo->currentSel());
  language_.ChangeLanguage(item ? LanguageFromCode(item->userData()) : English);
}

void InstallUIMainWnd::onSelectChanged(ui::NotifyMsg& msg) {
  if (!msg.sender) return;
  auto* option = dynamic_cast<ui::Option*>(msg.sender);
  auto* dots = dynamic_cast<ui::Container*>(FindControl(kBannerDotsLayout));
  if (option && dots && option->group() == "image_play_option") {
    // Ignored while no carousel exists or a slide is still moving.
    if (!banner_ || banner_->Animating()) return;
    if (option->isSelected()) {
      // The selected dot's position in the dots layout is the slide to show.
      banner_->Show(dots->indexOf(option));
    } else {
      // After a choice by hand the automatic advance waits a whole period.
      KillTimer(kBannerTimer);
      SetTimer(kBannerTimer, kBannerInterval);
    }
    return;
  }
  if (msg.sender->name() == kLicenseCheck) {
    auto* box = dynamic_cast<ui::Option*>(msg.sender);
    // The install button follows the licence box and is enabled only while the box is checked.
    if (auto* button = FindControl("install_btn"); button && box) button->setEnabled(box->isSelected());
  }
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
  // A function-level static, so the start time is sent once per process, even across retries.
  static std::once_flag startTimeSent;
  std::call_once(startTimeSent, [&] {
    const auto labels = InstallWindowRules::startTimeLabels(std::time(nullptr));
    events.AddUserLog(flow::category::kDownload, "StartTimeDate", labels.date.c_str(), false);
    events.AddUserLog(flow::category::kDownload, "StartTimeHour", labels.hour.c_str(), false);
  });
  events.AddUserLog(flow::category::kOther, "SetLanguage",
                    InstallWindowRules::languageName(language_.languageIndex()), false);
  // SetPath is logged only when the field differs from the default root, for example after
  // browsing.
  if (pathField() != defaultInstallRoot_) events.AddUserLog(flow::category::kOther, "SetPath", "", false);
  StartInstall();
}

void InstallUIMainWnd::onRetryClick() {
  LOG(INFO) << " User click try again button to retry";
  services_.events.AddUserLog(flow::category::kDownload, flow::step::kClickTryAgain,
                              flow::retry::label(retried_), false);
  services_.events.AddUserLog_funnel(flow::funnel::kCoreFuncEvent, flow::stage::kDownloading, 0,
                                     flow::category::kDownload, flow::funnel::kCoreFuncStart,
                                     flow::funnel::kNull, false, false);
  // Set after the click event, which still carries the earlier retry label, and before
  // StartInstall, so the new attempt is marked as retried.
  retried_ = true;
  setProgress(0);
  // A toolkit whose sub-program list is still empty asks for it again, but only when a region
  // checker exists.
  if (services_.config.IsToolkit != 0 && services_.subPrograms.snapshot().empty() && startup_.region)
    startCrossEndThread();
  StartInstall();
}

int InstallUIMainWnd::StartInstall() {
  const CConfigure& config = services_.config;
  platform::ProcessEntry running;
  // When this check fails, the running box shows only if a process was found (a non-zero id);
  // either way no install starts.
  if (!FuntionImpl::AppIsRunning(config.Process_name, &running)) {
    if (running.id != 0) boxes_.ShowMessageBox(kBoxRunning, true);
    return -1;
  }
  // The path check turns the field text into the install folder by adding the software name.
  CInstallPathCheck pathCheck(services_.space, services_.events, [this](const std::string& field) {
    return InstallWindowRules::installPath(field, services_.config.Software_name);
  });
  const InstallPathOutcome outcome = pathCheck.Check(config, pathField());
  // The field shows the checked path even when the verdict stops the install.
  if (auto* edit = FindControl(kPathEdit)) edit->setText(outcome.pathField);
  if (outcome.verdict != InstallPathVerdict::Proceed) {
    // The verdict's value is itself the kind of box to show.
    boxes_.ShowMessageBox(static_cast<int>(outcome.verdict), true);
    return -1;
  }
  FuntionImpl::StopProductService(config.Software_id);
  selectPage(kMainTab, 1);
  selectPage(kPageTab, 1);
  // The progress page's full height; the window is set 200 pixels shorter, which is the compact
  // form.
  windowHeight_ = 560;
  const ui::Rect r = bounds();
  setBounds({r.left, r.top, r.left + kWidth, r.top + windowHeight_ - 200});
  CenterWindow();
  if (auto* label = FindControl(kProgressLabel)) label->setText(language_.ProgressText(0.0));
  setVisible(kOkLayout, true);
  setVisible(kFailLayout, false);
  // While the install runs, a close asks with box kind 2; showResultPage later sets 1, which
  // closes without asking.
  closeState_ = 2;
  startBannerThread();

  joinWorker();  // the earlier attempt's worker has posted its last message
  // The attempt is copied into the thread, so later UI changes do not reach this worker.
  InstallAttempt attempt;
  attempt.retried = retried_;
  attempt.pathField = outcome.pathField;
  attempt.installFolder = outcome.installFolder;
  attempt.isToolkit = config.IsToolkit != 0;
  attempt.languageIndex = language_.languageIndex();
  attempt.appendPackageName = appendPackageName_;
  // The worker object lives only on its thread and uses members such as services_, shared_ and
  // timings_, so joinWorker must run before those members are destroyed.
  worker_ = std::thread([this, attempt] {
    InstallWorker(services_, *this, shared_, attempt, timings_).run();
  });
  StartBannerCarousel();
  return 0;
}

void InstallUIMainWnd::StartBannerCarousel() {
  // The carousel is built once, on the first install, and reused by retries; each call restarts
  // its period.
  if (!banner_) {
    banner_ = std::make_unique<CAnimaEx>(*this, dynamic_cast<ui::Container*>(FindControl("hor_banner")),
                                         dynamic_cast<ui::Container*>(FindControl(kBannerDotsLayout)),
                                         services_.config, workDir_);
    banner_->Init();
  }
  KillTimer(kBannerTimer);
  SetTimer(kBannerTimer, kBannerInterval);
}

void InstallUIMainWnd::reloadBanners() {
  if (banner_) banner_->Reload();
}

int InstallUIMainWnd::BannerOwnerValue(int kind) {
  switch (kind) {
    case kPictureCount: return bannerCount_;
    // Slides are the window's width by 300 pixels.
    case kSlideWidth: return kWidth;
    case kSlideHeight: return 300;
    default: return 0;
  }
}

void InstallUIMainWnd::CloseWithConfirm() {
  // Once an attempt has ended, nothing is asked: the window hides first, then closes.
  if (closeState_ == 1) {
    ShowWindow(false, false);
    PostMessage(ui::kMsgClose, 0);
    return;
  }
  // Only button 2 confirms the close; any other answer keeps the window.
  if (boxes_.ShowMessageBox(closeState_, true) == 2) PostMessage(ui::kMsgClose, 0);
}

flow::CloseCode InstallUIMainWnd::closeCode() const {
  InstallWindowRules::WindowState state;
  auto* mainTab = dynamic_cast<ui::TabLayout*>(FindControl(kMainTab));
  auto* pageTab = dynamic_cast<ui::TabLayout*>(FindControl(kPageTab));
  // If either tab layout is missing, the pages keep their default values.
  if (mainTab && pageTab) {
    state.mainPage = mainTab->currentSel();
    state.innerPage = pageTab->currentSel();
  }
  // Progress counts only when the bar exists; otherwise the state keeps its default.
  if (FindControl(kProgressBar)) state.progress = progress();
  auto* fail = FindControl(kFailLayout);
  state.failLayoutVisible = fail && fail->isVisible();
  state.launchPending = launchPending_;
  return InstallWindowRules::closeCode(state);
}

std::intptr_t InstallUIMainWnd::OnClose(std::uintptr_t, std::intptr_t, bool& handled) {
  LOG(INFO) << "OnClose()...";
  const flow::CloseCode code = closeCode();
  services_.events.AddUserLog(flow::category::kCrashRate, "Close", code.code, false);
  services_.events.AddUserLog_funnel(flow::funnel::kKeypoint, code.stage, 0,
                                     flow::category::kCorePublicModule, "Close",
                                     flow::funnel::kNull, false, false);
  // Ends the message loop with code 0.
  ui::Toolkit::host().quitMessageLoop(0);
  handled = false;  // the window is destroyed after this
  return 0;
}

int InstallUIMainWnd::BrowseInstallFolder() {
  auto chosen = platform::browseForFolder();
  if (!chosen) return -1;
  std::string path = *chosen;
  UpdateFreeSpace(path);
  // The chosen folder gets the product folder appended unless its path already contains that name,
  // with a separator added only when missing. The free space shown is that of the chosen folder
  // itself.
  if (path.find("Zelvik") == std::string::npos) {
    if (path.empty() || path.back() != platform::kPathSeparator) path += platform::kPathSeparator;
    path += "Zelvik";
  }
  if (auto* edit = FindControl(kPathEdit)) edit->setText(path);
  return 0;
}

// Returns false when the free space cannot be read, leaving both labels as they were.
bool InstallUIMainWnd::UpdateFreeSpace(const std::string& path) {
  const auto free = platform::freeSpace(path);
  if (!free) return false;
  if (auto* label = FindControl(kSpaceFree)) {
    // Bytes become GiB through three divisions by 1024: 53687091200 bytes show as 50.
    const auto gigabytes = static_cast<float>(static_cast<double>(*free) / 1024 / 1024 / 1024);
    language_.setFreeSpaceGB(gigabytes);
    label->setText(TextFormat::withDouble(language_.spaceFreeFormat(), gigabytes));
  }
  const auto productSize = services_.labels.text("ProductSize");
  // The needed space shows only when the labels have a ProductSize text.
  if (auto* label = FindControl(kSpaceNeed); label && productSize)
    label->setText(TextFormat::withText(language_.spaceNeedFormat(), *productSize));
  return true;
}

void InstallUIMainWnd::DeleteDownloadedPackage() {
  std::string folder;
  // Without a temporary folder nothing is deleted. Otherwise the package and the .xml file beside
  // it are removed.
  if (!services_.naming.TemporaryFolder(folder)) return;
  const std::string package = platform::joinPath(
      folder, services_.naming.PackageFileName(services_.config.Software_version));
  platform::removeFile(package);
  platform::removeFile(package + ".xml");
}

std::string InstallUIMainWnd::productVersion() const { return services_.config.softwareVersion(); }

std::string InstallUIMainWnd::toolsLang() const { return LanguageCode(language_.languageIndex()); }

void InstallUIMainWnd::pressButton(const char* name) {
  // A synthetic click through OnClick, as if the user pressed the named control; a missing control
  // does nothing.
  ui::NotifyMsg click{"click", FindControl(name)};
  if (click.sender) OnClick(click);
}

void InstallUIMainWnd::onStartClick() {
  CSingleUserLog& events = services_.events;
  CConfigure& config = services_.config;
  // A URL that is not an installer ends here with the file selected in the file manager, and the
  // window stays open.
  if (!CPackageNaming::IsExeUrl(config.Extra_download_url)) {
    // Not an installer: show the downloaded file in the file manager.
    const std::string file = platform::joinPath(workDir_, services_.naming.PackageFileName(config.softwareVersion()));
    platform::openFileManager("/select, " + file);
    return;
  }
  // Gif_duration set to 0 turns the launch animation off when the NetFrame check will show; the
  // launch event's last argument records that.
  if (FuntionImpl::WillShowNetFrameCheck(installFolder())) config.Gif_duration = 0;
  // Makes closeCode report a launch in progress.
  launchPending_ = true;
  events.AddUserLog(flow::category::kDownload, flow::step::kProgramLaunch, "", config.Gif_duration == 0);
  events.AddUserLog_funnel(flow::funnel::kCoreFuncEvent, flow::stage::kStarting, 0,
                           flow::category::kDownload, flow::funnel::kCoreFuncStart,
                           flow::funnel::kNull, false, false);
  events.AddUserLog_funnel(flow::funnel::kCoreFuncEvent, flow::stage::kStarting,
                           flow::stepindex::kProgramLaunch, flow::category::kDownload,
                           flow::coreaction::kProgramLaunch, flow::funnel::kNull, false, false);
  const auto animation = CAlientWnd::AnimationFor(*this, config, language_.languageIndex(), events, boxes_);
  if (!ProductStart(config, services_.subPrograms, events).run(installFolder(), animation))
    boxes_.ShowMessageBox(kBoxStartFailed, true);
  Close(0);
}

std::intptr_t InstallUIMainWnd::HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t,
                                              bool& handled) {
  const int id = static_cast<int>(wParam);
  // Only the window's own timers are handled here; any other timer id leaves handled untouched.
  if (msg == ui::kMsgTimer && (id == kVerifyCreepTimer || id == kInstallCreepTimer ||
                               id == static_cast<int>(installmsg::kConfigWaitTimer) ||
                               id == kBannerTimer || id == kAutoInstallTimer || id == kAutoRetryTimer)) {
    onTimer(id);
    handled = true;
  }
  return 0;
}

void InstallUIMainWnd::onTimer(int id) {
  const int v = progress();
  if (id == static_cast<int>(installmsg::kConfigWaitTimer)) {
    // The configuration-wait creep adds one step per tick up to 5, then stops.
    if (v > 4) KillTimer(id);
    else setProgress(v + 1);
  } else if (id == kVerifyCreepTimer) {
    // Stops once setup has started or the next step would pass 90, so from 80 it creeps to at most
    // 90.
    if (shared_.setupStarted == 1 || v + 1 > 90) KillTimer(id);
    else setProgress(v + 1);
  } else if (id == kInstallCreepTimer) {
    // Stops at 99 at most, or as soon as setup has finished.
    if (shared_.setupFinished != 0 || v + 1 >= 100) KillTimer(id);
    else setProgress(v + 1);
  } else if (id == kBannerTimer) {
    if (banner_) banner_->Next();
  } else if ((id == kAutoInstallTimer || id == kAutoRetryTimer) && services_.settings.isAutoRun()) {
    // An auto-run timer fires once: it is killed before the button is pressed.
    KillTimer(id);
    pressButton(id == kAutoInstallTimer ? "install_btn" : "retry_btn");
  }
}

std::intptr_t InstallUIMainWnd::HandleCustomMessage(unsigned msg, std::uintptr_t wParam,
                                                    std::intptr_t, bool& handled) {
  // Starts true; only the default case clears it.
  handled = true;
  switch (msg) {
    case installmsg::kDownloadFailed: onDownloadFailed(static_cast<int>(wParam)); break;
    case installmsg::kAppDownloaded:
      // A package that is not an installer is complete at 100 and goes straight to the result
      // page, with the product language recorded.
      setProgress(100);
      recordProductLanguage();
      KillTimer(kBannerTimer);
      showResultPage();
      break;
    case installmsg::kVerifyStarted:
      setProgress(80);
      // From 80, the verify creep adds one step every two seconds until setup starts.
      SetTimer(kVerifyCreepTimer, 2000);
      break;
    case installmsg::kSetupStarted: onSetupStarted(); break;
    case installmsg::kSetupTimeout:
      // On a timeout the failure layout shows before the box, then the result page.
      showFailLayout();
      boxes_.ShowMessageBox(kBoxTimeout, true);
      showResultPage();
      break;
    case installmsg::kInstallFinished:
      showResultPage();
      // On success, the start button replaces the shortcut text on the result page.
      setVisible(kStartButton, true);
      setVisible("text_startshortcut", false);
      break;
    case installmsg::kSignatureFailed:
      boxes_.ShowMessageBox(kBoxSignature, true);
      showFailLayout();
      showResultPage();
      break;
    case installmsg::kNoSpace:
      showFailLayout();
      showResultPage();
      // A no-space failure also reloads the carousel.
      reloadBanners();
      break;
    case kMsgDeletePackage: DeleteDownloadedPackage(); break;
    case kMsgBannersReady: reloadBanners(); break;
    case installmsg::kDownloadProgress: {
      // A percentage: anything above 100 is 100, and the bar never goes back.
      const int value = static_cast<int>(std::min<std::uintptr_t>(wParam, 100));
      if (progress() < value) setProgress(value);
      break;
    }
    case installmsg::kStartProduct: onStartClick(); break;
    case kMsgPathMoved: {
      // Read under the same lock the worker wrote with; if several writes came first, the latest
      // one shows.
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
  // failBoxKind also reports through cdnFailed whether the CDN failure counter goes up.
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
    // A missing or unreadable file counts as zero bytes, so the total only gathers the sizes that
    // can be read.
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
  setVisible("text_startshortcut", false);
  // In auto-run mode, a retry follows one second after each failure through kAutoRetryTimer.
  if (services_.settings.isAutoRun()) SetTimer(kAutoRetryTimer, 1000);
}

// Every end of an attempt: the carousel stops and the result page shows.
void InstallUIMainWnd::showResultPage() {
  KillTimer(kBannerTimer);
  selectPage(kMainTab, 0);
  // After this, a close no longer asks for confirmation.
  closeState_ = 1;
}

int InstallUIMainWnd::progress() const {
  auto* bar = dynamic_cast<ui::Progress*>(FindControl(kProgressBar));
  // Reads 0 when the bar is missing.
  return bar ? bar->value() : 0;
}

void InstallUIMainWnd::setProgress(int value) {
  auto* bar = dynamic_cast<ui::Progress*>(FindControl(kProgressBar));
  auto* label = FindControl(kProgressLabel);
  // Both controls are needed; the label text is set before the bar value.
  if (!bar || !label) return;
  label->setText(language_.ProgressText(value));
  bar->setValue(value);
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

// Recomputed from the current field text and the software name on every call.
std::string InstallUIMainWnd::installFolder() const {
  return InstallWindowRules::installPath(pathField(), services_.config.Software_name);
}

void InstallUIMainWnd::joinWorker() {
  // Joining a thread that is not joinable would throw, so a worker never started, already joined
  // or detached is skipped.
  if (worker_.joinable()) worker_.join();
}

void InstallUIMainWnd::postInstallMessage(unsigned message, std::uintptr_t wParam) {
  // Posted only while the window is not shutting down.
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
    // Stored before the post, so the handler finds the text when the message arrives.
    movedPath_ = path;
  }
  if (!shuttingDown_) PostMessage(kMsgPathMoved);
}

void InstallUIMainWnd::showReplacePackageBox(const std::string& title, const std::string& text) {
  if (shuttingDown_) return;
  // The strings are captured by reference, so this relies on callOnUiThread returning only after
  // the box closes, as the interface states.
  ui::Toolkit::host().callOnUiThread([&] { boxes_.ShowPlainBox(title, text); });
}

void InstallUIMainWnd::recordProductLanguage() { language_.WriteProductLanguage(); }

void InstallUIMainWnd::requestClose() {
  // Like the other worker calls, this does nothing once shutdown has begun.
  if (!shuttingDown_) PostMessage(ui::kMsgClose);
}
