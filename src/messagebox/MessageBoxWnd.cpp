/*
 * Shows one of the installer's modal message boxes. The kind picks its texts from a table, looked
 * up in the chosen language with English as fallback, and decides on a click what value the modal
 * loop ends with and what message, if any, goes to the owner. ShowModal creates the window,
 * InitWindow finds the controls and fills them, and onButton ends the box through closeWith. Under
 * AutoRun a box without a visible No button confirms itself on a timer. A close request for the
 * owner is held back until the box is destroyed.
 */
#include "src/messagebox/MessageBoxWnd.h"

#include <easylogging++.h>

#include <memory>

#include "src/Common/LanguageFile.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "toolkit/Control.h"
#include "toolkit/Messages.h"
#include "toolkit/NotifyMsg.h"

// The logger brings windows.h on Windows, whose PostMessage and SendMessage macros would rename
// the window's own.
#undef PostMessage
#undef SendMessage

namespace {

// Popup, visible, clip siblings, clip children, caption and system menu (the Windows values).
constexpr std::uint32_t kBoxStyle = 0x80000000u | 0x10000000u | 0x04000000u | 0x02000000u |
                                    0x00C00000u | 0x00080000u;
// The box starts at the origin; ShowModal centres it once it is created.
constexpr ui::Rect kBoxBounds{0, 0, 452, 190};
const char* kTitle = "MSGUIDemo";
const char* kWarningIcon = "skin\\message_exclamation.png";

// The language-file keys for one kind's four controls; a nullptr key empties that control's text.
struct KindTexts {
  EnumMsgType kind;
  const char* describe;  // nullptr: the text is set to empty
  const char* question;
  const char* yes;
  const char* no;
};

// Every EnumMsgType value has a row here.
constexpr KindTexts kTexts[] = {
    {MsgCancelInstall, "CancelDesText", "CancelQueText", "ContinueText", "CancelText"},
    {MsgAppExist, "AppExistDesText", "AppExistQueText", "OkButtonText", "NoText"},
    {MsgPathError, "PathErrorDesText", nullptr, "OkButtonText", nullptr},
    {MsgInstallRunTimeout, "InstallRunTimeOutDesText", "InstallRunTimeOutQueText", "ConfirmText", "CancelText"},
    {MsgMd5Fail, "MD5FailDesText", "MD5FailQueText", "ConfirmText", "CancelText"},
    {MsgUrlFail, "UrlFailDexText", "UrlFailQueText", "ConfirmText", "CancelText"},
    {MsgInternetFail, "InternetFailDesText", "InternetFailQueText", "ConfirmText", "CancelText"},
    {MsgInternetTimeout, "InternetTimeoutDesText", "InternetTimeoutQueText", "ConfirmText", "CancelText"},
    {MsgNoEnoughSpace, "NoEnoughSpaceDesText", nullptr, "OkButtonText", nullptr},
    {MsgClickShortcut, "ClickShortcutToLaunchText", nullptr, "ConfirmText", nullptr},
    {MsgNotSupportCountry, "NotSupportCountryText", nullptr, "ConfirmText", nullptr},
};

// A linear scan; nullptr only for a value outside the table, and fillTexts then leaves the texts
// as they are.
const KindTexts* textsOf(EnumMsgType kind) {
  for (const auto& row : kTexts)
    if (row.kind == kind) return &row;
  return nullptr;
}

// A text the language file lacks is shown in English rather than as an empty box.
class BoxTexts {
public:
  explicit BoxTexts(EnumLanguage language) : file_(language), language_(language) {}
  // Lookup order is the box's language, then English. The English file is loaded only on the first
  // miss, and an English box that lacks a key gets empty text without a second read.
  std::string text(const char* key) {
    if (!key) return {};
    if (auto t = file_.messageText(key)) return *t;
    if (language_ == English) return {};
    if (!english_) english_ = std::make_unique<LanguageFile>(English);
    return english_->messageText(key).value_or(std::string());
  }

private:
  LanguageFile file_;
  EnumLanguage language_;
  std::unique_ptr<LanguageFile> english_;
};

}  // namespace

// autoRun_ is called anew on each check, so the AutoRun state is read when it is needed rather
// than once here.
MessageBoxWnd::MessageBoxWnd(EnumMsgType kind, EnumLanguage language, std::function<bool()> autoRun)
    : kind_(kind),
      language_(language),
      autoRun_(autoRun ? std::move(autoRun) : std::function<bool()>(FuntionImpl::IsAutoRun)) {}

int MessageBoxWnd::ShowModal(ui::WindowBase* owner) {
  owner_ = owner;
  // Returns -1 before the owner is touched when the window cannot be created.
  if (!Create(owner, kTitle, {kBoxStyle, 0}, kBoxBounds)) return -1;
  // A minimized main window comes back with its question.
  if (owner_) owner_->SendMessage(ui::kMsgSysCommand, ui::kScRestore);
  CenterWindow();
  ShowWindow(true, true);
  return ui::WindowBase::ShowModal();
}

void MessageBoxWnd::InitWindow() {
  LOG(INFO) << " Error Msg Box Tip: " << static_cast<int>(kind_);
  closeBtn_ = FindControl("closebtn");
  minBtn_ = FindControl("minbtn");
  yesBtn_ = FindControl("btn_yes");
  noBtn_ = FindControl("btn_no");
  icon_ = FindControl("iconimage");
  describe_ = FindControl("msg_describe");
  question_ = FindControl("msg_question");
  fillTexts();
  // fillTexts must run first: it may hide No, which is what lets the auto-confirm timer start for
  // MsgNotSupportCountry.
  if (autoRun() && !(noBtn_ && noBtn_->isVisible())) SetTimer(kAutoConfirmTimer, kAutoConfirmMs);
}

void MessageBoxWnd::fillTexts() {
  const KindTexts* row = textsOf(kind_);
  if (row) {
    BoxTexts texts(language_);
    if (yesBtn_) yesBtn_->setText(texts.text(row->yes));
    if (noBtn_) noBtn_->setText(texts.text(row->no));
    if (describe_) describe_->setText(texts.text(row->describe));
    if (question_) question_->setText(texts.text(row->question));
  }
  if (kind_ == MsgNotSupportCountry) {
    if (icon_) icon_->setBkImage(kWarningIcon);
    if (noBtn_) noBtn_->setVisible(false);
  }
}

void MessageBoxWnd::OnClick(ui::NotifyMsg& msg) {
  if (msg.sender) onButton(msg.sender->name());
}

void MessageBoxWnd::onButton(const std::string& name) {
  // The minimise button only minimises; any name other than the four buttons is ignored.
  const bool yes = name == "btn_yes", no = name == "btn_no", close = name == "closebtn";
  if (name == "minbtn") {
    Minimize();
    return;
  }
  if (!yes && !no && !close) return;
  switch (kind_) {
    // Yes ends with 1, No and close with 2; only No also asks the owner to close, once this box is
    // gone.
    case MsgUrlFail: case MsgInternetFail: case MsgInternetTimeout:
      if (no) closeWith(2, ui::kMsgClose);
      else closeWith(yes ? 1 : 2);
      break;
    case MsgInstallRunTimeout: case MsgMd5Fail:
      // Every button posts WM_DELETE_PACKAGE to the owner before closing; only close ends with 2.
      closeWith(close ? 2 : 1, WM_DELETE_PACKAGE);
      break;
    case MsgCancelInstall:
      // No hides the box and its owner at once and ends with 2; Yes and close end with 1.
      if (no) {
        ShowWindow(false, false);
        if (owner_) owner_->ShowWindow(false, false);
      }
      closeWith(no ? 2 : 1);
      break;
    // Yes ends with 1, No and close with 2.
    default: closeWith(yes ? 1 : 2);
  }
}

// kMsgClose is not posted now but kept for the destroy message; any other nonzero message is
// posted at once, and 0 posts nothing.
void MessageBoxWnd::closeWith(int value, unsigned ownerMessage) {
  if (ownerMessage == ui::kMsgClose) ownerMessageOnClose_ = ownerMessage;
  else if (ownerMessage && owner_) owner_->PostMessage(ownerMessage);
  Close(value);
}

std::intptr_t MessageBoxWnd::HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t,
                                           bool& handled) {
  // The timer is killed first so it confirms only once; the click goes through OnClick when the
  // Yes control exists, else straight to onButton, so the kind's Yes action runs either way.
  if (msg == ui::kMsgTimer && wParam == kAutoConfirmTimer && autoRun()) {
    KillTimer(kAutoConfirmTimer);
    ui::NotifyMsg click{"click", yesBtn_, 0, 0};
    if (yesBtn_) OnClick(click);
    else onButton("btn_yes");
    handled = true;
  } else if (msg == ui::kMsgDestroy && ownerMessageOnClose_ != 0) {
    // The box's modal loop has ended: the owner may now close, and its own close handling (and
    // any box it shows for it) runs after this one is gone.
    if (owner_) owner_->PostMessage(ownerMessageOnClose_);
    // Cleared so that the owner receives the close request only once.
    ownerMessageOnClose_ = 0;
  }
  return 0;
}

bool MessageBoxWnd::autoRun() const { return autoRun_ && autoRun_(); }
