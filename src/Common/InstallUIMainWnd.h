#pragma once
// The main window's side of an install attempt: the install, retry and start buttons, the
// checks before an install, the worker's messages and the timers that creep the progress bar
// while the worker verifies and installs. The worker runs on a thread of its own and reaches
// the window only through IInstallWindow, whose calls are queued for the UI thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "src/FlowVocabulary.h"

#include "src/Common/CAnimaEx.h"
#include "src/Common/IBannerOwner.h"
#include "src/Common/IInstallWindow.h"
#include "src/Common/InstallFields.h"
#include "src/Common/InstallWorker.h"
#include "src/Common/StartupServices.h"
#include "src/Common/StartupThreads.h"
#include "src/Common/WindowLanguage.h"
#include "src/IUserLogWindow.h"
#include "toolkit/WindowBase.h"

class CInstallPathCheck;
class IMessageBoxes;

class InstallUIMainWnd : public ui::WindowBase,
                         public IInstallWindow,
                         public IUserLogWindow,
                         public IBannerOwner {
public:
  static constexpr int kAutoInstallTimer = 666;
  static constexpr int kAutoRetryTimer = 888;
  static constexpr int kVerifyCreepTimer = 1920;
  static constexpr int kInstallCreepTimer = 1921;
  static constexpr int kBannerTimer = 2000;
  static constexpr int kWidth = 650;
  static constexpr int kHeight = 571;

  InstallUIMainWnd(InstallServices services, IMessageBoxes& boxes, InstallTimings timings = {},
                   StartupServices startup = {});
  // Waits for a running worker and the start-up threads: they use this window until they end.
  ~InstallUIMainWnd() override;
  // The process ends now, under whatever threads the window started: they are not waited for
  // and no longer reach the window.
  void letThreadsGo();

  // "BM_UI_Frame_<id>" of the entry, or "BM_UI_Frame" while it has none.
  void setClassName(std::string name) { className_ = std::move(name); }
  std::string GetWindowClassName() const override { return className_; }
  std::string GetSkinFile() const override { return "InstallMainWnd.xml"; }
  void InitWindow() override;
  void Notify(ui::NotifyMsg& msg) override;
  void OnClick(ui::NotifyMsg& msg) override;
  std::intptr_t OnClose(std::uintptr_t wParam, std::intptr_t lParam, bool& handled) override;
  std::intptr_t HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                              bool& handled) override;
  std::intptr_t HandleCustomMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                    bool& handled) override;

  // 0 started, -1 refused by the checks (their box was shown).
  int StartInstall();
  void CloseWithConfirm();
  void ResizeWindow(bool resize, bool compact);
  bool SetBlurBehind(bool on);
  int CountBannerImages() const;
  // -1 when the dialog was cancelled.
  int BrowseInstallFolder();
  bool UpdateFreeSpace(const std::string& path);
  void DeleteDownloadedPackage();
  int progress() const;
  bool launchPending() const { return launchPending_; }
  const InstallShared& shared() const { return shared_; }
  int bannerCount() const { return bannerCount_; }
  int languageIndex() const { return language_.languageIndex(); }
  WindowLanguage& language() { return language_; }
  const std::string& workDir() const { return workDir_; }
  const std::string& logFilePath() const { return logFilePath_; }
  // The close code and stage OnClose reports for what the window shows now.
  flow::CloseCode closeCode() const;

  // IBannerOwner: the carousel of the progress page.
  int BannerOwnerValue(int kind) override;
  std::string BannerFontName() override { return language_.BannerFontName(); }
  CAnimaEx* banner() const { return banner_.get(); }

  // IUserLogWindow: any thread.
  std::string productVersion() const override;
  std::string toolsLang() const override;
  bool appendPackageName() const override { return appendPackageName_; }

  // IInstallWindow: any thread.
  void postInstallMessage(unsigned message, std::uintptr_t wParam) override;
  void requestTimer(unsigned id, unsigned periodMs) override;
  void requestKillTimer(unsigned id) override;
  void installPathMoved(const std::string& pathField) override;
  void showReplacePackageBox(const std::string& title, const std::string& text) override;
  void recordProductLanguage() override;
  void requestClose() override;

private:
  void FindControls();
  void sendStartEvents(bool allowed);
  void sendMachineFactsOnce();
  void startStartupThreads();
  void startCrossEndThread();
  void startBannerThread();
  void StartBannerCarousel();
  void reloadBanners();
  void onInstallClick();
  void onRetryClick();
  void onStartClick();
  void onSettingsToggle();
  void onLink(ui::NotifyMsg& msg);
  void onSelectChanged(ui::NotifyMsg& msg);
  void onLanguageItemSelect(ui::NotifyMsg& msg);
  void onTimer(int id);
  void pressButton(const char* name);
  void setProgress(int value);
  void showFailLayout();
  void showResultPage();
  void onDownloadFailed(int result);
  void onSetupStarted();
  void joinWorker();
  std::string installFolder() const;
  std::string pathField() const;
  void setVisible(const char* name, bool visible);
  void selectPage(const char* tab, int page);

  InstallServices services_;
  IMessageBoxes& boxes_;
  InstallTimings timings_;
  StartupServices startup_;
  InstallShared shared_;
  std::thread worker_;
  StartupThreads threads_;
  std::atomic<bool> shuttingDown_{false};
  std::atomic<bool> appendPackageName_{true};
  std::string className_ = "BM_UI_Frame";
  bool retried_ = false;
  bool launchPending_ = false;
  bool settingsOpen_ = false;
  bool settingsToggled_ = false;
  int closeState_ = 2;
  int windowHeight_ = kHeight;
  int bannerCount_ = 0;
  std::int64_t showTimeStart_ = 0;
  std::string defaultInstallRoot_;
  std::string logStamp_;
  std::string workDir_;
  std::string logFilePath_;
  WindowLanguage language_;
  std::unique_ptr<CAnimaEx> banner_;  // made when the first install starts
  std::string movedPath_;  // the worker's moved path field, taken over on the UI thread
  std::mutex movedLock_;
};
