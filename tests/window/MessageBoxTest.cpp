// The message box window on the shipped layout and language files, headless: its texts per kind
// and language, what each button answers and asks of the main window, the tester's auto-run,
// and the boxes as the main window's flow shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "src/Common/LanguageFile.h"
#include "src/messagebox/MessageBoxWnd.h"
#include "src/messagebox/WindowMessageBoxes.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/headless/HeadlessWindow.h"

namespace {

// The main window as the boxes see it: it records what they send it and stays open on a close
// request, telling whether its box was already gone by then.
class OwnerWindow : public LayoutWindow {
public:
  OwnerWindow() : LayoutWindow("InstallMainWnd.xml") {}
  // A close request is recorded and swallowed, so the owner stays open. The loop in
  // ButtonsAnswerAndTellTheOwner still makes a new owner for each case so that received and
  // restores start empty.
  std::intptr_t HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                              bool& handled) override {
    if (msg == ui::kMsgClose) {
      received.push_back(msg);
      // A null box counts as gone.
      boxAliveAtClose = box && box->isAlive();
      handled = true;
      return 0;
    }
    // Counts restore commands. ButtonsAnswerAndTellTheOwner expects exactly one per box, bringing
    // the minimised owner back.
    if (msg == ui::kMsgSysCommand) restores += wParam == ui::kScRestore;
    return LayoutWindow::HandleMessage(msg, wParam, lParam, handled);
  }
  // Custom messages such as WM_DELETE_PACKAGE are recorded and marked handled.
  std::intptr_t HandleCustomMessage(unsigned msg, std::uintptr_t, std::intptr_t, bool& handled) override {
    received.push_back(msg);
    handled = true;
    return 0;
  }
  std::vector<unsigned> received;
  ui::WindowBase* box = nullptr;
  bool boxAliveAtClose = false;
  int restores = 0;
};

class MessageBoxTest : public ToolkitFixture {
protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    host_->setIdleLimit(std::chrono::milliseconds(200));
  }
  // The box as made for a kind, without running it.
  std::unique_ptr<MessageBoxWnd> made(EnumMsgType kind, EnumLanguage language, bool autoRun = false) {
    // The autoRun flag is captured by value, so the box sees a fixed answer for its whole life.
    auto box = std::make_unique<MessageBoxWnd>(kind, language, [autoRun] { return autoRun; });
    EXPECT_TRUE(box->Create(nullptr, "box", {}, {0, 0, 452, 190}));
    return box;
  }
  static std::string text(ui::WindowBase& box, const char* name) {
    ui::Control* c = box.FindControl(name);
    // "<missing>" tells a missing control apart from a control with empty text.
    return c ? c->text() : "<missing>";
  }
  // The one open box of the headless host.
  ui::WindowBase* openBox() {
    // Returns the first window with the box's class name among ids 1 to 63, or null.
    for (int id = 1; id < 64; ++id)
      if (auto* w = host_->windowById(id); w && w->GetWindowClassName() == "MESSAGEBOX_UI_Frame") return w;
    return nullptr;
  }
  // Clicks the named button of the open box once, at the first moment the loop is idle.
  void answerWith(const std::string& button, std::function<void(ui::WindowBase&)> look = {}) {
    // done is mutable state of the handler itself, so it clicks at most once. The handler must be
    // armed again for each box. look runs before the click, while the modal loop still holds the
    // owner disabled.
    host_->setIdleHandler([this, button, look, done = false]() mutable {
      ui::WindowBase* box = openBox();
      if (done || !box) return false;
      done = true;
      if (look) look(*box);
      return box->paintManager().click(box->FindControl(button));
    });
  }
  static bool minimized(ui::WindowBase& w) {
    // The cast is valid only on the headless host this fixture runs.
    return static_cast<ui::HeadlessWindow*>(w.nativeWindow())->isMinimized();
  }
};

TEST_F(MessageBoxTest, TextsOfEachKindInEnglish) {
  struct Case {
    EnumMsgType kind;
    const char* describe;
    const char* question;
    const char* yes;
    const char* no;
  };
  const Case cases[] = {
      {MsgCancelInstall, "{f 1}Are you sure to cancel installation?{/f}",
       "{f 1}The installation is not finished yet.{/f}", "Continue", "Cancel"},
      {MsgAppExist, "{f 1}Orvanta Screen Recorder is running. Please close it before you continue.{/f}",
       "{f 1}Click OK after you have closed it.{/f}", "OK", "No"},
      {MsgPathError, "{f 1}The installation folder is not valid. Please choose another folder.{/f}", "", "OK", ""},
      {MsgMd5Fail, "{f 1}The downloaded file is damaged and cannot be installed.{/f}",
       "{f 1}Please try again; the file will be downloaded once more.{/f}", "OK", "Cancel"},
      {MsgUrlFail, "{f 1}Cannot connect to the download server.{/f}",
       "{f 1}Please check your network connection and try again.{/f}", "OK", "Cancel"},
      {MsgNoEnoughSpace,
       "{f 1}There is not enough free disk space. Please free up some space or choose another drive.{/f}",
       "", "OK", ""},
      {MsgNotSupportCountry,
       "{f 1}Sorry, Orvanta Screen Recorder is not available in your country or region.{/f}", "", "OK", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    auto box = made(c.kind, English);
    EXPECT_EQ(text(*box, "msg_describe"), c.describe);
    EXPECT_EQ(text(*box, "msg_question"), c.question);
    EXPECT_EQ(text(*box, "btn_yes"), c.yes);
    EXPECT_EQ(text(*box, "btn_no"), c.no);
    // Only the region box loses its second button and warns with its own icon.
    const bool region = c.kind == MsgNotSupportCountry;
    // MsgPathError and MsgNoEnoughSpace have an empty btn_no text yet keep the button visible.
    // Only MsgNotSupportCountry hides it.
    EXPECT_EQ(box->FindControl("btn_no")->isVisible(), !region);
    EXPECT_EQ(box->FindControl("iconimage")->bkImage(),
              region ? "skin\\message_exclamation.png" : "skin\\message_warn.png");
  }
}

TEST_F(MessageBoxTest, TextsInTheBoxLanguage) {
  const std::tuple<EnumLanguage, const char*, const char*> cases[] = {
      {Japanese, "続行", "キャンセル"}, {Spanish, "Continuar", "Cancelar"}, {Korean, "계속", nullptr}};
  for (const auto& [language, yes, no] : cases) {
    SCOPED_TRACE(language);
    auto box = made(MsgCancelInstall, language);
    EXPECT_EQ(text(*box, "btn_yes"), yes);
    // Korean has no expected second text, so its btn_no is not checked.
    if (no) {
      EXPECT_EQ(text(*box, "btn_no"), no);
    }
    EXPECT_EQ(LanguageFile(language).messageText("CancelDesText"), text(*box, "msg_describe"));
  }
}

TEST_F(MessageBoxTest, AKeyTheLanguageFileLacksShowsTheEnglishText) {
  const auto layout = ui::Toolkit::resources().readText("MessageBox.xml");
  const auto english = ui::Toolkit::resources().readText("language\\language_english.xml");
  ASSERT_TRUE(layout && english);
  ZipBuilder zip;
  zip.add("MessageBox.xml", *layout).add("language/language_english.xml", *english);
  // The Japanese file has CancelDesText and an empty CancelText, and lacks the question and yes
  // texts, which must come from English.
  zip.add("language/language_japanese.xml", R"(<VerticalLayout><VerticalLayout>
      <VerticalLayout name="message_page">
        <Label name="CancelDesText" text="日本語の説明" />
        <Label name="CancelText" text="" />
      </VerticalLayout></VerticalLayout></VerticalLayout>)");
  // Not well-formed XML, so every Spanish text must fall back to English.
  zip.add("language/language_spanish.xml", "<VerticalLayout><Label name=\"broken");
  usePackage(zip);

  auto japanese = made(MsgCancelInstall, Japanese);
  EXPECT_EQ(text(*japanese, "msg_describe"), "日本語の説明");
  EXPECT_EQ(text(*japanese, "msg_question"), "{f 1}The installation is not finished yet.{/f}");
  EXPECT_EQ(text(*japanese, "btn_yes"), "Continue");
  EXPECT_EQ(text(*japanese, "btn_no"), "") << "an empty text in the file is the file's text";

  auto spanish = made(MsgUrlFail, Spanish);  // a file that is no XML: all of it in English
  EXPECT_EQ(text(*spanish, "msg_describe"), "{f 1}Cannot connect to the download server.{/f}");
  EXPECT_EQ(text(*spanish, "btn_no"), "Cancel");
}

TEST_F(MessageBoxTest, ButtonsAnswerAndTellTheOwner) {
  constexpr unsigned kClose = ui::kMsgClose;
  constexpr unsigned kDelete = WM_DELETE_PACKAGE;
  struct Case {
    EnumMsgType kind;
    const char* button;
    int answer;
    std::vector<unsigned> toOwner;
    bool hidesOwner;
  };
  // Close and button answers differ per kind. MsgCancelInstall's close button answers 1, like
  // Continue, and MsgMd5Fail's btn_no answers 1 and asks the owner to delete the package. Only
  // Cancel on MsgCancelInstall hides the owner.
  const Case cases[] = {
      {MsgUrlFail, "btn_yes", 1, {}, false},
      {MsgInternetFail, "btn_no", 2, {kClose}, false},
      {MsgInternetTimeout, "closebtn", 2, {}, false},
      {MsgInstallRunTimeout, "btn_yes", 1, {kDelete}, false},
      {MsgMd5Fail, "btn_no", 1, {kDelete}, false},
      {MsgMd5Fail, "closebtn", 2, {kDelete}, false},
      {MsgCancelInstall, "btn_yes", 1, {}, false},
      {MsgCancelInstall, "btn_no", 2, {}, true},
      {MsgCancelInstall, "closebtn", 1, {}, false},
      {MsgAppExist, "btn_yes", 1, {}, false},
      {MsgAppExist, "btn_no", 2, {}, false},
      {MsgNoEnoughSpace, "closebtn", 2, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.button);
    OwnerWindow owner;
    ASSERT_TRUE(owner.open(650, 571));
    owner.ShowWindow(true, true);
    // Minimised so the look callback can see the box restore its owner before the click.
    owner.Minimize();
    MessageBoxWnd box(c.kind, English, [] { return false; });
    owner.box = &box;
    bool ownerDisabled = false;
    answerWith(c.button, [&](ui::WindowBase&) {
      ownerDisabled = !owner.nativeWindow()->isEnabled();
      EXPECT_FALSE(minimized(owner)) << "the owner comes back with its question";
    });
    EXPECT_EQ(box.ShowModal(&owner), c.answer);
    // Lets messages the box posted reach the owner before received is checked.
    host_->pump();
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(owner.nativeWindow()->isEnabled());
    EXPECT_EQ(owner.restores, 1);
    EXPECT_EQ(owner.received, c.toOwner);
    EXPECT_FALSE(owner.boxAliveAtClose) << "the owner closes only after its box is gone";
    EXPECT_EQ(owner.IsWindowVisible(), !c.hidesOwner);
    EXPECT_FALSE(box.isAlive());
  }
}

TEST_F(MessageBoxTest, MinimizeKeepsTheBoxOpen) {
  MessageBoxWnd box(MsgAppExist, English, [] { return false; });
  int step = 0;
  host_->setIdleHandler([&] {
    if (!box.isAlive()) return false;
    ui::Control minButton;
    minButton.setName("minbtn");
    ui::NotifyMsg click{"click", &minButton, 0, 0};
    if (step == 0) box.OnClick(click);
    else if (step == 1) EXPECT_TRUE(minimized(box));
    else return false;
    ++step;
    // Idle call 1 minimises and returns true through step == 1. Call 2 checks the minimised state,
    // sets step to 2 and clicks btn_yes, so the box answers 1. Later calls find the box gone and
    // return false.
    return step == 1 || box.paintManager().click(box.FindControl("btn_yes"));
  });
  EXPECT_EQ(box.ShowModal(nullptr), 1) << "a box without owner";
  EXPECT_EQ(step, 2);
}

TEST_F(MessageBoxTest, AutoRunConfirmsOnlyABoxWithoutSecondButton) {
  LogCapture log;
  // The region box answers itself after a second of the host's clock.
  MessageBoxWnd region(MsgNotSupportCountry, English, [] { return true; });
  EXPECT_EQ(region.ShowModal(nullptr), 1);
  // The region box with autoRun closes itself only once the host's clock reaches kAutoConfirmMs.
  EXPECT_GE(host_->now(), MessageBoxWnd::kAutoConfirmMs);

  // The disk-space box keeps its second button: it waits for the user.
  MessageBoxWnd space(MsgNoEnoughSpace, English, [] { return true; });
  // Starts nonzero, so a look callback that never ran fails the check.
  std::size_t timers = 99;
  answerWith("btn_no", [&](ui::WindowBase&) { timers = host_->timerCount(); });
  EXPECT_EQ(space.ShowModal(nullptr), 2);
  EXPECT_EQ(timers, 0u);

  // Without the switch the region box waits too.
  MessageBoxWnd manual(MsgNotSupportCountry, English, [] { return false; });
  answerWith("closebtn", [&](ui::WindowBase&) { timers = host_->timerCount(); });
  EXPECT_EQ(manual.ShowModal(nullptr), 2);
  EXPECT_EQ(timers, 0u);

  const auto lines = log.messages();
  // Both lines must appear somewhere in the log, in any order.
  for (const char* line : {" Error Msg Box Tip: 14", " Error Msg Box Tip: 11"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST_F(MessageBoxTest, TheFlowsBoxesInTheWindowLanguage) {
  LogCapture log;
  OwnerWindow owner;
  ASSERT_TRUE(owner.open(650, 571));
  owner.ShowWindow(true, true);
  EnumLanguage current = Spanish;
  // The language getter is called for each box, so changing current between calls switches the box
  // language.
  WindowMessageBoxes boxes([&] { return current; }, [] { return false; });
  boxes.setOwner(&owner);

  // Answers a close confirmation with Cancel, noting the yes text and whether the owner waited.
  std::string yes;
  bool ownerDisabled = false;
  // Arms answerWith again on each call, since its handler clicks only once.
  auto cancel = [&](bool owned) {
    answerWith("btn_no", [&](ui::WindowBase& box) {
      yes = text(box, "btn_yes");
      ownerDisabled = !owner.nativeWindow()->isEnabled();
    });
    return boxes.ShowMessageBox(MsgCancelInstall, owned);
  };
  EXPECT_EQ(cancel(true), 2);
  EXPECT_EQ(yes, "Continuar");
  EXPECT_TRUE(ownerDisabled);
  // When owned, the box disables the owner while open, and Cancel hides the owner.
  EXPECT_FALSE(owner.IsWindowVisible()) << "cancelling hides the main window at once";

  // Not owned: the main window is neither disabled nor hidden.
  owner.ShowWindow(true, true);
  current = English;
  EXPECT_EQ(cancel(false), 2);
  EXPECT_EQ(yes, "Continue");
  EXPECT_FALSE(ownerDisabled);
  EXPECT_TRUE(owner.IsWindowVisible());

  const auto lines = log.messages();
  // One such line for each of the two ShowMessageBox calls.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " ShowMsgBox: 2"), 2);
#ifndef _WIN32
  // Off Windows, the plain box is written to the log as a single line joining the title and the
  // text.
  boxes.ShowPlainBox("Replace package", "Put the package in place, then press OK.");
  EXPECT_EQ(log.messages().back(), " PlainBox: Replace package: Put the package in place, then press OK.");
#endif
}

}  // namespace
