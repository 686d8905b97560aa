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

#include "src/Common/IInstallWindow.h"
#include "src/Common/InstallFields.h"
#include "src/Common/InstallWorker.h"
#include "toolkit/WindowBase.h"

class CInstallPathCheck;
class IMessageBoxes;

class InstallUIMainWnd : public ui::WindowBase, public IInstallWindow {
public:
  static constexpr int kVerifyCreepTimer = 1920;
  static constexpr int kInstallCreepTimer = 1921;

  InstallUIMainWnd(InstallServices services, IMessageBoxes& boxes, InstallTimings timings = {});
  // Waits for a running worker: it uses this window until it ends.
  ~InstallUIMainWnd() override;

  std::string GetWindowClassName() const override { return "InstallUIMainWnd"; }
  std::string GetSkinFile() const override { return "InstallMainWnd.xml"; }
  void InitWindow() override;
  void OnClick(ui::NotifyMsg& msg) override;
  std::intptr_t HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                              bool& handled) override;
  std::intptr_t HandleCustomMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                    bool& handled) override;

  // 0 started, -1 refused by the checks (their box was shown).
  int StartInstall();
  int progress() const;
  bool launchPending() const { return launchPending_; }
  const InstallShared& shared() const { return shared_; }

  // IInstallWindow: any thread.
  void postInstallMessage(unsigned message, std::uintptr_t wParam) override;
  void requestTimer(unsigned id, unsigned periodMs) override;
  void requestKillTimer(unsigned id) override;
  void installPathMoved(const std::string& pathField) override;
  void showReplacePackageBox(const std::string& title, const std::string& text) override;
  void recordProductLanguage() override;
  void requestClose() override;

private:
  void onInstallClick();
  void onRetryClick();
  void onStartClick();
  void onTimer(int id);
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
  InstallShared shared_;
  std::thread worker_;
  std::atomic<bool> shuttingDown_{false};
  bool retried_ = false;
  bool launchPending_ = false;
  int closeState_ = 2;
  std::string movedPath_;  // the worker's moved path field, taken over on the UI thread
  std::mutex movedLock_;
};
