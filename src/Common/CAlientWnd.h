#pragma once
// The launch animation: a small window that plays a frame animation while the installed product
// starts. Its launch thread starts the product at once and ends the window after the display
// time; when the start fails it reports "DL019" and has the UI thread ask box 12 first.
// The object belongs to whoever shows it; the window never frees it, and it waits for its
// launch thread when the window goes, so the thread never outlives what it uses.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "src/Common/EnumLanguage.h"
#include "src/Common/ProductStart.h"
#include "toolkit/WindowBase.h"

class CConfigure;
class CSingleUserLog;
class IMessageBoxes;

struct CAlientWndFields {
  std::string mainQuoted;  // "\"<path>\"", "\"\"" when not found
  std::string subQuoted;
  int adminFlag = 0;
  // How long the window stays after a successful start (Gif_duration seconds).
  std::chrono::milliseconds displayTime{0};
  EnumLanguage language = English;
  std::string title;    // Software_name
  std::string version;  // Software_version up to its third "."
};

class CAlientWnd : public ui::WindowBase {
public:
  static constexpr int kFrameTimer = 1000;
  static constexpr int kFrameMs = 50;
  static constexpr int kFrameCount = 21;
  // From the launch thread: the start failed, the UI thread asks box 12 and closes.
  static constexpr unsigned kMsgStartFailed = ui::kMsgUser + 0x5A1;
  static constexpr int kBoxStartFromShortcut = 12;

  CAlientWnd(CAlientWndFields fields, CSingleUserLog& events, IMessageBoxes& boxes);
  ~CAlientWnd() override;

  // The fields of a launch: the paths found, the configuration's admin_flag, Gif_duration,
  // Software_name and Software_version, and the window's language.
  static CAlientWndFields FieldsFor(const ProductStart::Paths& paths, const CConfigure& config,
                                    EnumLanguage language);
  // "1.2.3.4" gives "1.2.3": the text before its third ".".
  static std::string VersionText(const std::string& version);
  // The hand-over of ProductStart::run: hides the owner and shows the animation modally.
  // The configuration, the event log and the boxes must outlive the call.
  static ProductStart::Animation AnimationFor(ui::WindowBase& owner, const CConfigure& config,
                                              EnumLanguage language, CSingleUserLog& events,
                                              IMessageBoxes& boxes);
  // The process-wide frame counter.
  static unsigned FrameCounter() { return frameCounter_; }

  // Creates the window (600 by 400, centred; the layout then sizes it), shows it and runs the
  // modal loop; returns the close value.
  int ShowModal(ui::WindowBase* owner);

  std::string GetWindowClassName() const override { return "CALIENTWND_UI_Frame"; }
  std::string GetSkinFile() const override { return "transWnd.xml"; }
  void InitWindow() override;
  void OnClick(ui::NotifyMsg& msg) override;
  std::intptr_t HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam, bool& handled) override;
  std::intptr_t HandleCustomMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                    bool& handled) override;
  void OnFinalMessage() override;

  const CAlientWndFields& fields() const { return fields_; }

private:
  void showNextFrame();
  void launchThread();
  // False when the window went before the time was up.
  bool waitDisplayTime();
  void stopLaunchThread();

  static inline unsigned frameCounter_ = 0;

  CAlientWndFields fields_;
  CSingleUserLog& events_;
  IMessageBoxes& boxes_;
  ui::Control* closeButton_ = nullptr;
  ui::Control* minButton_ = nullptr;
  ui::Control* foreImage_ = nullptr;
  ui::Control* version_ = nullptr;
  std::thread launch_;
  std::mutex stopLock_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
};
