#pragma once
// What the install worker asks of the main window. The worker runs on a thread of its own and
// never touches the window's structures: every call here is safe from any thread, because the
// window queues it for its UI thread (or, for the blocking box, waits for the UI thread's answer).
#include <cstdint>
#include <string>

class IInstallWindow {
public:
  virtual ~IInstallWindow() = default;
  // Posts one of the install messages (src/Common/InstallMessages.h); lParam is always 0.
  virtual void postInstallMessage(unsigned message, std::uintptr_t wParam) = 0;
  virtual void requestTimer(unsigned id, unsigned periodMs) = 0;
  virtual void requestKillTimer(unsigned id) = 0;
  // The worker moved the install path to another drive: the window's path field shows it, so
  // that the launch later searches the folder the product went to.
  virtual void installPathMoved(const std::string& pathField) = 0;
  // The plain system box a tester answers after replacing the package; returns once closed.
  virtual void showReplacePackageBox(const std::string& title, const std::string& text) = 0;
  // Records the installer language for the installed product.
  virtual void recordProductLanguage() = 0;
  // Unattended runs: the window closes (the worker has started the next installer).
  virtual void requestClose() = 0;
};
