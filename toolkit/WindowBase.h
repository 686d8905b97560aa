#pragma once
// The base of every window: it creates the native window through the backend, loads its layout,
// dispatches notifications by name, timers and messages, and runs modal loops.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "toolkit/Host.h"
#include "toolkit/Messages.h"
#include "toolkit/NotifyMsg.h"
#include "toolkit/PaintManager.h"

namespace ui {

class Control;

class WindowBase {
public:
  using Handler = std::function<void(NotifyMsg&)>;

  WindowBase();
  virtual ~WindowBase();
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  // What a window is: its class name and its layout file.
  virtual std::string GetWindowClassName() const = 0;
  virtual std::string GetSkinFile() const = 0;
  // After the layout is loaded.
  virtual void InitWindow() {}
  // Every notification; the default hands it to the handler table.
  virtual void Notify(NotifyMsg& msg);
  virtual void OnClick(NotifyMsg&) {}
  // On kMsgClose. Leaving handled false lets the base destroy the window with wParam as the
  // close value.
  virtual std::intptr_t OnClose(std::uintptr_t wParam, std::intptr_t lParam, bool& handled);
  // Every message first; set handled to stop the base from looking at it.
  virtual std::intptr_t HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam, bool& handled);
  // Messages the base does not know (the application's own).
  virtual std::intptr_t HandleCustomMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam, bool& handled);
  // Tags the toolkit does not know; nullptr skips the element.
  virtual Control* CreateControl(std::string_view tag);
  // After the native window is gone (HandleMessage saw kMsgDestroy just before); a window that
  // owns itself may delete itself here.
  virtual void OnFinalMessage() {}

  bool Create(WindowBase* owner, const std::string& title, WindowStyle style, const Rect& bounds);
  void CenterWindow();
  void ShowWindow(bool show = true, bool activate = true);
  bool IsWindowVisible() const;
  // Runs until the window closes; returns the close value. The owner is disabled meanwhile.
  int ShowModal();
  void Close(int value = 1);
  void SetIcon(int resourceId);
  void Minimize();
  // Thread-safe: any thread may post while the window exists; afterwards it answers false.
  bool PostMessage(unsigned msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  std::intptr_t SendMessage(unsigned msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  void* GetHWND() const;
  // Any thread.
  bool isAlive() const {
    std::lock_guard guard(nativeLock_);
    return native_ != nullptr;
  }
  Rect bounds() const;
  // Moves and sizes the window (screen coordinates); the layout follows the new client size.
  void setBounds(const Rect& r);

  // Window timers: kMsgTimer with wParam = id reaches HandleMessage. Any thread may set and
  // kill them; the request runs on the UI thread in the order it was made (from another thread
  // SetTimer answers whether the window still existed to take it).
  bool SetTimer(int id, int elapseMs);
  void KillTimer(int id);
  // Any thread: repaints the whole window.
  void Invalidate();

  void addHandler(const std::string& type, Handler handler) { handlers_[type] = std::move(handler); }
  Control* FindControl(std::string_view name) const { return pm_.findControl(name); }
  PaintManager& paintManager() { return pm_; }
  WindowBase* owner() const { return owner_; }
  NativeWindow* nativeWindow() const { return native_.get(); }

  // Called by the backends with every message for this window: HandleMessage sees each first;
  // then the base takes close, minimize and restore, and HandleCustomMessage the user and
  // application range. handled false leaves the message to the backend's default handling.
  std::intptr_t dispatch(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam, bool& handled);
  std::intptr_t dispatch(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);
  // Loads the layout into the paint manager; false when there is no usable layout.
  bool loadLayout();

protected:
  PaintManager pm_;

private:
  void destroyWindow(int closeValue);
  std::unique_ptr<NativeWindow> takeNative();
  // Runs the task on the UI thread while this window exists; false when it is gone.
  bool runOnUiThread(std::function<void()> task);
  bool startTimer(int id, int elapseMs);
  void stopTimer(int id);

  struct ModalState {
    bool done = false;
    int value = 0;
  };
  std::unique_ptr<NativeWindow> native_;
  // Worker threads post to the window while the UI thread may be closing it.
  mutable std::mutex nativeLock_;
  WindowBase* owner_ = nullptr;
  std::map<std::string, Handler> handlers_;
  std::map<int, Host::TimerId> timers_;
  std::shared_ptr<ModalState> modal_;
  std::shared_ptr<bool> alive_;
};

}  // namespace ui
