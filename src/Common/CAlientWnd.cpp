/*
 * Builds the animation window's fields from the configuration and shows the window modally over a
 * hidden owner. InitWindow starts a frame timer and a launch thread; the thread starts the
 * product, then either waits out the display time and posts a close, or logs the failure and posts
 * kMsgStartFailed, which the UI thread turns into box 12 and a close. stopLaunchThread, run from
 * OnFinalMessage and the destructor, sets stopping_, wakes the wait and joins, so the thread is
 * gone before the object is.
 */
#include "src/Common/CAlientWnd.h"

#include <cstdio>

#include <easylogging++.h>

#include "src/CConfigure/CConfigure.h"
#include "src/Common/IMessageBoxes.h"
#include "src/FlowVocabulary.h"
#include "src/FuntionImpl/ProductLaunch.h"
#include "src/SingleUserLog.h"
#include "toolkit/Control.h"
#include "toolkit/NotifyMsg.h"

// The logger brings windows.h on Windows, whose PostMessage macro would rename the window's own.
#undef PostMessage

namespace {

// Window styles (the Windows values): popup, clip siblings, clip children, caption, system menu.
constexpr std::uint32_t kStylePopup = 0x80000000u;
constexpr std::uint32_t kStyleClipSiblings = 0x04000000u;
constexpr std::uint32_t kStyleClipChildren = 0x02000000u;
constexpr std::uint32_t kStyleCaption = 0x00C00000u;
constexpr std::uint32_t kStyleSysMenu = 0x00080000u;

// The close value returned from the modal loop when the close button is used.
constexpr int kCloseCancelled = 2;

}  // namespace

CAlientWnd::CAlientWnd(CAlientWndFields fields, CSingleUserLog& events, IMessageBoxes& boxes)
    : fields_(std::move(fields)), events_(events), boxes_(boxes) {}

CAlientWnd::~CAlientWnd() { stopLaunchThread(); }

std::string CAlientWnd::VersionText(const std::string& version) {
  std::size_t at = 0;
  for (int dots = 0; dots < 3; ++dots) {
    at = version.find('.', dots == 0 ? 0 : at + 1);
    if (at == std::string::npos) return version;
  }
  return version.substr(0, at);
}

CAlientWndFields CAlientWnd::FieldsFor(const ProductStart::Paths& paths, const CConfigure& config,
                                       EnumLanguage language) {
  CAlientWndFields fields;
  fields.mainQuoted = paths.mainQuoted;
  fields.subQuoted = paths.subQuoted;
  fields.adminFlag = config.admin_flag;
  // A zero or negative Gif_duration gives no display time, so the window closes as soon as the
  // start succeeds.
  fields.displayTime = std::chrono::seconds(config.Gif_duration > 0 ? config.Gif_duration : 0);
  fields.language = language;
  fields.title = config.Software_name;
  fields.version = VersionText(config.Software_version);
  return fields;
}

ProductStart::Animation CAlientWnd::AnimationFor(ui::WindowBase& owner, const CConfigure& config,
                                                 EnumLanguage language, CSingleUserLog& events,
                                                 IMessageBoxes& boxes) {
  // The lambda holds references, so owner, config, events and boxes must outlive every call; the
  // window object lives on the call's stack, and its destructor joins the launch thread before the
  // call returns.
  return [&owner, &config, language, &events, &boxes](const ProductStart::Paths& paths) {
    owner.ShowWindow(false);
    CAlientWnd animation(FieldsFor(paths, config, language), events, boxes);
    animation.ShowModal(&owner);
  };
}

int CAlientWnd::ShowModal(ui::WindowBase* owner) {
  const ui::WindowStyle style{kStylePopup | kStyleClipSiblings | kStyleClipChildren | kStyleCaption | kStyleSysMenu, 0};
  // When creation fails, no launch thread has been started and -1 is returned.
  if (!Create(owner, fields_.title, style, {0, 0, 600, 400})) return -1;
  CenterWindow();
  return ui::WindowBase::ShowModal();
}

void CAlientWnd::InitWindow() {
  closeButton_ = FindControl("closebtn");
  minButton_ = FindControl("minbtn");
  foreImage_ = FindControl("foreImage");
  version_ = FindControl("version");
  SetTimer(kFrameTimer, kFrameMs);
  {
    // The flag is cleared under the lock before the thread starts, so the thread's wait cannot
    // miss a later stop.
    std::lock_guard guard(stopLock_);
    stopping_ = false;
  }
  launch_ = std::thread([this] { launchThread(); });
}

void CAlientWnd::OnClick(ui::NotifyMsg& msg) {
  if (!msg.sender) return;
  if (msg.sender == closeButton_) Close(kCloseCancelled);
  else if (msg.sender == minButton_) Minimize();
}

std::intptr_t CAlientWnd::HandleMessage(unsigned msg, std::uintptr_t, std::intptr_t, bool& handled) {
  // handled stays false, so the base window still processes every message; any timer message
  // advances a frame.
  handled = false;
  if (msg == ui::kMsgTimer) showNextFrame();
  return 0;
}

std::intptr_t CAlientWnd::HandleCustomMessage(unsigned msg, std::uintptr_t, std::intptr_t, bool& handled) {
  handled = msg == kMsgStartFailed;
  if (!handled) return 0;
  // The box is modal on this thread; the window closes once it is answered.
  boxes_.ShowMessageBox(kBoxStartFromShortcut, false);
  Close(0);
  return 0;
}

void CAlientWnd::OnFinalMessage() { stopLaunchThread(); }

void CAlientWnd::showNextFrame() {
  if (foreImage_) {
    char frame[32];
    // The counter wraps at 21 and is padded to two digits: counter 25 shows "skin/gif/bg04.png".
    std::snprintf(frame, sizeof frame, "skin/gif/bg%.2u.png", frameCounter_ % kFrameCount);
    foreImage_->setBkImage(frame);
    foreImage_->invalidate();
  }
  // The counter is static and never reset, so a later animation continues from where an earlier
  // one stopped.
  ++frameCounter_;
}

void CAlientWnd::launchThread() {
  // A return of 0 from StartTargetMainExe is taken as success.
  if (FuntionImpl::StartTargetMainExe(fields_.mainQuoted, fields_.adminFlag, fields_.subQuoted, events_) == 0) {
    // The close is posted only when the full display time passed; when the window is already
    // going, nothing is posted to it.
    if (waitDisplayTime()) PostMessage(ui::kMsgClose);
    return;
  }
  events_.AddUserLog(flow::category::kOther, flow::error::kFlowError, flow::error::kStartFailed, false);
  PostMessage(kMsgStartFailed);
}

bool CAlientWnd::waitDisplayTime() {
  std::unique_lock guard(stopLock_);
  // The predicate's wait returns true when stopping_ became true, so the negation is true only for
  // a timeout.
  return !stopSignal_.wait_for(guard, fields_.displayTime, [this] { return stopping_; });
}

// The window is going: the display time ends at once, and the thread ends before anything it
// uses does. The start itself is not cut short.
void CAlientWnd::stopLaunchThread() {
  {
    std::lock_guard guard(stopLock_);
    stopping_ = true;
  }
  stopSignal_.notify_all();
  // A second call, as from the destructor after OnFinalMessage, finds the thread no longer
  // joinable and returns.
  if (launch_.joinable()) launch_.join();
}
