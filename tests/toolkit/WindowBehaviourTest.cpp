// Driving windows headless: notifications by name, option groups, combo selection, links,
// control and window timers on the test clock, posted messages and modal loops.
#include <atomic>
#include <thread>

#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/Combo.h"
#include "toolkit/Container.h"
#include "toolkit/Label.h"
#include "toolkit/ListLabelElement.h"
#include "toolkit/Option.h"
#include "toolkit/Text.h"
#include "toolkit/RichText.h"
#include "toolkit/headless/HeadlessWindow.h"
#include "toolkit/headless/RecordingCanvas.h"

namespace {

const char* kLayout = R"(<Window size="400,300">
  <VerticalLayout name="root">
    <Button name="ok" height="30" text="OK"/>
    <Button name="off" height="30" enabled="false"/>
    <HorizontalLayout name="dots" height="20">
      <Option name="d0" width="20" group="g" selected="true"/>
      <Option name="d1" width="20" group="g"/>
      <Option name="d2" width="20" group="g"/>
    </HorizontalLayout>
    <CheckBox name="check" height="20"/>
    <Combo name="combo" height="28">
      <ListLabelElement text="one" userdata="1"/>
      <ListLabelElement text="two" userdata="2"/>
    </Combo>
    <Text name="links" height="20" showhtml="true" text="{a}first{/a} and {a}second{/a}"/>
    <Control/>
  </VerticalLayout></Window>)";

const char* kEditLayout = R"(<Window size="300,100"><VerticalLayout>
    <Edit name="path" height="28" text="C:\\old"/></VerticalLayout></Window>)";

class WindowBehaviourTest : public ToolkitFixture {
protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    usePackage(ZipBuilder().add("w.xml", kLayout).add("edit.xml", kEditLayout));
    ASSERT_TRUE(w.open());
  }
  // Windows go before the toolkit does.
  void TearDown() override {
    window_.reset();
    ToolkitFixture::TearDown();
  }
  ui::PaintManager& pm() { return w.paintManager(); }
  std::unique_ptr<LayoutWindow> window_ = std::make_unique<LayoutWindow>("w.xml");
  LayoutWindow& w = *window_;
};

TEST_F(WindowBehaviourTest, ClicksReachOnClickAndNotify) {
  EXPECT_TRUE(pm().click(w.FindControl("ok")));
  EXPECT_FALSE(pm().click(w.FindControl("off")));
  EXPECT_EQ(w.clicked, std::vector<std::string>{"ok"});
  w.FindControl("ok")->setVisible(false);
  EXPECT_FALSE(pm().click(w.FindControl("ok")));
  EXPECT_EQ(w.seen, std::vector<std::string>{"click:ok:0"});
}

TEST_F(WindowBehaviourTest, KeyboardMovesFocusAndActivates) {
  // Reachable: ok (off is disabled), the three options, the check box, the combo.
  std::vector<std::string> order;
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(pm().focusNext());
    order.push_back(pm().focusedControl()->name());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ok", "d0", "d1", "d2", "check", "combo", "ok"}));
  ASSERT_TRUE(pm().focusNext(true));
  EXPECT_EQ(pm().focusedControl()->name(), "combo");
  pm().focusNext();
  EXPECT_TRUE(pm().activateFocused());
  EXPECT_EQ(w.clicked, std::vector<std::string>{"ok"});
  w.FindControl("ok")->setEnabled(false);
  EXPECT_FALSE(pm().activateFocused());
}

TEST_F(WindowBehaviourTest, OptionsOfAGroupExcludeEachOther) {
  auto opt = [&](const char* n) { return w.find<ui::Option>(n, "Option"); };
  EXPECT_TRUE(opt("d0")->isSelected());
  pm().click(opt("d2"));
  EXPECT_FALSE(opt("d0")->isSelected());
  EXPECT_TRUE(opt("d2")->isSelected());
  EXPECT_EQ(w.seen, (std::vector<std::string>{"click:d2:0", "selectchanged:d0:0", "selectchanged:d2:0"}));
  w.seen.clear();
  opt("d1")->selected(true, false);  // the carousel moves the dots quietly
  EXPECT_TRUE(w.seen.empty());
  EXPECT_FALSE(opt("d2")->isSelected());
  // A check box toggles.
  auto* check = w.find<ui::Option>("check", "CheckBox");
  pm().click(check);
  pm().click(check);
  EXPECT_FALSE(check->isSelected());
}

TEST_F(WindowBehaviourTest, ComboSelectsWithAndWithoutNotification) {
  auto* combo = w.find<ui::Combo>("combo", "Combo");
  EXPECT_EQ(combo->currentSel(), 0);
  EXPECT_TRUE(combo->selectItem(1, false));
  EXPECT_TRUE(w.seen.empty());
  EXPECT_TRUE(combo->selectItem(0));
  EXPECT_EQ(w.seen, std::vector<std::string>{"itemselect:combo:0"});
  EXPECT_FALSE(combo->selectItem(5));
  pm().click(combo);
  auto* native = static_cast<ui::HeadlessWindow*>(w.nativeWindow());
  EXPECT_EQ(native->openedDropDown(), combo);
  combo->removeAt(0);
  EXPECT_EQ(combo->count(), 1);
  EXPECT_EQ(combo->item(0)->userData(), "2");
}

// A pick in the list also activates the item, even when it was selected already.
TEST_F(WindowBehaviourTest, ComboPickSendsItemActivate) {
  auto* combo = w.find<ui::Combo>("combo", "Combo");
  EXPECT_TRUE(combo->chooseItem(1));
  EXPECT_TRUE(combo->chooseItem(1));
  EXPECT_FALSE(combo->chooseItem(7));
  EXPECT_EQ(w.seen, (std::vector<std::string>{"itemselect:combo:1", "itemactivate:combo:1", "itemactivate:combo:1"}));
}

// The language filter removes items around the selected one: the selection stays on its item,
// and goes when its item goes.
TEST_F(WindowBehaviourTest, ComboSelectionFollowsRemovals) {
  auto* combo = w.find<ui::Combo>("combo", "Combo");
  for (const char* code : {"3", "4"}) {
    auto* item = new ui::ListLabelElement;
    item->setAttribute("userdata", code);
    combo->add(item);
  }
  ASSERT_TRUE(combo->selectItem(2, false));  // "3"
  combo->removeAt(0);
  EXPECT_EQ(combo->currentSel(), 1);
  EXPECT_EQ(combo->item(combo->currentSel())->userData(), "3");
  combo->removeAt(2);  // after the selection
  EXPECT_EQ(combo->item(combo->currentSel())->userData(), "3");
  combo->removeAt(1);  // the selected item itself
  EXPECT_EQ(combo->currentSel(), -1);
  EXPECT_EQ(combo->count(), 1);
  ASSERT_TRUE(combo->selectItem(0, false));
  combo->removeAll();
  EXPECT_EQ(combo->currentSel(), -1);
}

// A click handler that removes the option it was sent for (a page rebuilt).
TEST_F(WindowBehaviourTest, OptionRemovedByItsClickHandler) {
  auto* dots = w.find<ui::Container>("dots", "Container");
  w.addHandler("click", [&](ui::NotifyMsg& msg) {
    w.seen.push_back("removing");
    dots->remove(msg.sender);
  });
  ASSERT_TRUE(pm().click(w.FindControl("d1")));
  EXPECT_EQ(w.seen, (std::vector<std::string>{"click:d1:0", "removing"}));
  EXPECT_EQ(dots->count(), 2);
  EXPECT_TRUE(w.find<ui::Option>("d0", "Option")->isSelected());
}

TEST_F(WindowBehaviourTest, LinksReportTheirIndex) {
  auto* text = w.find<ui::Text>("links", "Text");
  pm().updateLayout();
  // "first" starts at the left edge; "second" lies after " and ".
  ui::Rect r = text->pos();
  int y = r.top + r.height() / 2;
  pm().mouseDown({r.left + 2, y});
  pm().mouseUp({r.left + 2, y});
  const int secondX = r.left + static_cast<int>(std::string("first and ").size()) * 6 + 2;
  pm().mouseDown({secondX, y});
  pm().mouseUp({secondX, y});
  EXPECT_EQ(w.seen, (std::vector<std::string>{"link:links:0", "link:links:1"}));
  EXPECT_FALSE(text->clickLink(2));
}

// Painting, mouse moves, hit tests and link clicks all work from one parse of the text.
TEST_F(WindowBehaviourTest, MarkupIsParsedOncePerTextChange) {
  auto* text = w.find<ui::Text>("links", "Text");
  text->setText(std::string(2000, '{') + "{a}first{/a}");
  const auto before = ui::RichText::parseCount();
  ui::RecordingCanvas canvas;
  for (int i = 0; i < 3; ++i) {
    pm().paint(canvas);
    ui::Point p = text->pos().centre();
    pm().mouseMove(p);
    pm().root()->findAt(p);
    EXPECT_TRUE(text->clickLink(0));
  }
  EXPECT_EQ(ui::RichText::parseCount() - before, 1u);
  text->setText("{a}x{/a} {a}y{/a}");
  pm().paint(canvas);
  EXPECT_TRUE(text->clickLink(1));
  EXPECT_EQ(ui::RichText::parseCount() - before, 2u);
}

class TimerControl : public ui::Control {
public:
  void onEvent(const ui::Event& e) override {
    if (e.type == ui::Event::Type::Timer) fired.push_back(e.timerId);
    ui::Control::onEvent(e);
  }
  std::vector<int> fired;
};

TEST_F(WindowBehaviourTest, ControlTimersRunOnTheTestClock) {
  // A control created in code and added at an index, as the banner does.
  auto* box = w.find<ui::Container>("root", "Container");
  auto* timed = new TimerControl;
  ASSERT_TRUE(box->addAt(timed, 0));
  EXPECT_EQ(box->itemAt(0), timed);
  ASSERT_TRUE(timed->setTimer(6375, 20));
  ASSERT_TRUE(timed->setTimer(1697, 100));
  host_->advance(99);
  EXPECT_EQ(timed->fired.size(), 4u);  // 20, 40, 60, 80
  host_->advance(1);
  EXPECT_EQ(timed->fired.back(), 1697);
  timed->killTimer(6375);
  host_->advance(200);
  EXPECT_EQ(std::count(timed->fired.begin(), timed->fired.end(), 1697), 3);
  // Removing the control stops its timers.
  box->remove(timed);
  EXPECT_EQ(host_->timerCount(), 0u);
  host_->advance(1000);
}

// The banner carousel is a control outside the layout tree that still needs timers.
TEST_F(WindowBehaviourTest, ControlOutsideTheTreeGetsTimers) {
  auto outside = std::make_unique<TimerControl>();
  outside->setManager(&pm(), nullptr);
  ASSERT_TRUE(outside->setTimer(6375, 20));
  host_->advance(60);
  EXPECT_EQ(outside->fired, (std::vector<int>{6375, 6375, 6375}));
  outside.reset();  // gone: its timer with it
  EXPECT_EQ(host_->timerCount(), 0u);
  host_->advance(100);
}

TEST_F(WindowBehaviourTest, PostingRacesClosingSafely) {
  std::atomic<int> posted{0};
  std::thread worker([&] {
    for (int i = 0; i < 20000; ++i)
      if (w.PostMessage(2950, 0, 0)) ++posted;
  });
  while (posted == 0) std::this_thread::yield();
  w.Close(0);
  while (w.isAlive()) host_->pump();
  EXPECT_FALSE(w.PostMessage(2950, 0, 0));
  worker.join();
  host_->pump();  // whatever came after the close is dropped, not delivered to a dead window
  EXPECT_FALSE(w.isAlive());
}

TEST_F(WindowBehaviourTest, WindowTimersAndPostedMessages) {
  ASSERT_TRUE(w.SetTimer(666, 2000));
  host_->advance(4000);
  EXPECT_EQ(w.timers, (std::vector<int>{666, 666}));
  w.KillTimer(666);
  // Messages posted from another thread arrive in order on this one.
  std::thread worker([&] {
    for (unsigned m = 2944; m <= 2953; ++m) w.PostMessage(m, m - 2944, 0);
  });
  worker.join();
  EXPECT_EQ(host_->pump(), 10);
  ASSERT_EQ(w.custom.size(), 10u);
  EXPECT_EQ(w.custom.front().first, 2944u);
  EXPECT_EQ(w.custom.back().second, 9u);
}

// The install worker sets, kills and sets again its own timer and kills one the UI thread set,
// while the UI loop runs and fires timers.
TEST_F(WindowBehaviourTest, WorkerSetsAndKillsTimersWhileTheLoopRuns) {
  ASSERT_TRUE(w.SetTimer(7, 10));
  std::thread worker([&] {
    for (int i = 0; i < 300; ++i) {
      w.SetTimer(2001, 5);
      w.KillTimer(2001);
    }
    w.KillTimer(7);
    w.SetTimer(2001, 5);
    w.PostMessage(2950, 0, 0);  // every request above was made before this
  });
  std::size_t endSeenAt = 0;
  bool finished = host_->runUntil([&] {
    if (w.custom.empty()) return false;
    if (!endSeenAt) endSeenAt = w.timers.size() + 1;
    return w.timers.size() >= endSeenAt && w.timers.back() == 2001;
  });
  worker.join();
  ASSERT_TRUE(finished);
  w.timers.clear();
  host_->advance(50);
  EXPECT_EQ(w.timers, std::vector<int>(10, 2001));
  EXPECT_EQ(host_->timerCount(), 1u);
}

class BoxWindow : public LayoutWindow {
public:
  using LayoutWindow::LayoutWindow;
  void OnClick(ui::NotifyMsg& msg) override {
    if (msg.sender->name() == "ok") Close(7);
  }
};

// The launch thread asks for a box and waits for the button the user pressed; the box itself
// lives on the UI thread.
TEST_F(WindowBehaviourTest, WorkerOpensABoxAndGetsItsButton) {
  BoxWindow* open = nullptr;
  host_->setIdleHandler([&] { return open && open->isAlive() && open->paintManager().click(open->FindControl("ok")); });
  const std::thread::id ui = std::this_thread::get_id();
  std::thread::id boxThread;
  int result = 0;
  bool ran = false;
  std::thread worker([&] {
    ran = ui::Toolkit::host().callOnUiThread([&] {
      BoxWindow box("w.xml");
      boxThread = std::this_thread::get_id();
      if (!box.Create(&w, "box", {}, {0, 0, 100, 100})) return;
      open = &box;
      result = box.ShowModal();
      open = nullptr;
    });
    w.PostMessage(2950, 0, 0);
  });
  ASSERT_TRUE(host_->runUntil([&] { return !w.custom.empty(); }));
  worker.join();
  EXPECT_TRUE(ran);
  EXPECT_EQ(result, 7);
  EXPECT_EQ(boxThread, ui);
  EXPECT_TRUE(w.nativeWindow()->isEnabled());
}

TEST_F(WindowBehaviourTest, ChildrenMoveByPixelsAndContainersDisable) {
  pm().updateLayout();
  ui::Control* ok = w.FindControl("ok");
  ui::Rect before = ok->pos();
  w.FindControl("root")->moveBy(-43, 0);
  EXPECT_EQ(ok->pos(), before.offset(-43, 0));
  auto* dots = w.find<ui::Container>("dots", "Container");
  dots->setEnabled(false);
  EXPECT_FALSE(pm().click(dots->itemAt(1)));
  dots->setEnabled(true);
  EXPECT_EQ(dots->indexOf(w.FindControl("d2")), 2);
  EXPECT_EQ(w.FindControl("d2")->parent(), dots);
}

TEST_F(WindowBehaviourTest, ModalLoopReturnsTheCloseValueAndDisablesTheOwner) {
  class OrderedBox : public BoxWindow {
  public:
    using BoxWindow::BoxWindow;
    std::intptr_t HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam, bool& handled) override {
      if (msg == ui::kMsgDestroy) ownerEnabledWhenDestroyed = owner()->nativeWindow()->isEnabled();
      return BoxWindow::HandleMessage(msg, wParam, lParam, handled);
    }
    bool ownerEnabledWhenDestroyed = false;
  };
  OrderedBox box("w.xml");
  ASSERT_TRUE(box.Create(&w, "box", {}, {0, 0, 100, 100}));
  bool ownerDisabledDuringLoop = false;
  host_->setIdleHandler([&] {
    ownerDisabledDuringLoop = !w.nativeWindow()->isEnabled();
    return box.isAlive() && box.paintManager().click(box.FindControl("ok"));
  });
  EXPECT_EQ(box.ShowModal(), 7);
  EXPECT_TRUE(ownerDisabledDuringLoop);
  // The owner takes the activation back only when it is enabled before the box goes.
  EXPECT_TRUE(box.ownerEnabledWhenDestroyed);
  EXPECT_TRUE(w.nativeWindow()->isEnabled());
  EXPECT_FALSE(box.isAlive());
}

// An open edit box commits its text while its window goes; the handler posts a message.
TEST_F(WindowBehaviourTest, EditCommittingWhileItsWindowCloses) {
  LayoutWindow editor("edit.xml");
  ASSERT_TRUE(editor.open());
  int commits = 0;
  editor.addHandler("textchanged", [&](ui::NotifyMsg&) {
    ++commits;
    editor.PostMessage(2950, 0, 0);
  });
  auto typeAndLeave = [&](LayoutWindow& win, const char* text) {
    ASSERT_TRUE(win.paintManager().click(win.FindControl("path")));
    auto* native = static_cast<ui::HeadlessWindow*>(win.nativeWindow());
    ASSERT_TRUE(native->openedEditor());
    native->typeInEditor(text);
  };
  typeAndLeave(editor, "D:\\new");
  editor.Close(0);
  host_->pump();
  EXPECT_FALSE(editor.isAlive());
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(editor.FindControl("path")->text(), "D:\\new");

  // Deleted with the box open: the derived window is gone, so nothing reaches its handlers.
  auto doomed = std::make_unique<LayoutWindow>("edit.xml");
  ASSERT_TRUE(doomed->open());
  int late = 0;
  doomed->addHandler("textchanged", [&late, window = doomed.get()](ui::NotifyMsg&) {
    ++late;
    window->PostMessage(2950, 0, 0);
  });
  typeAndLeave(*doomed, "E:\\x");
  doomed.reset();
  EXPECT_EQ(late, 0);
}

TEST_F(WindowBehaviourTest, ModalLoopWithNothingToWaitForGivesUp) {
  BoxWindow box("w.xml");
  ASSERT_TRUE(box.Create(&w, "box", {}, {0, 0, 100, 100}));
  host_->setIdleLimit(std::chrono::milliseconds(1));
  EXPECT_EQ(box.ShowModal(), -1);
}

TEST_F(WindowBehaviourTest, MessageLoopEndsOnQuit) {
  w.SetTimer(1, 50);
  host_->setIdleHandler([&] {
    if (w.timers.size() == 3) ui::Toolkit::host().quitMessageLoop(5);
    return false;
  });
  EXPECT_EQ(ui::Toolkit::host().runMessageLoop(), 5);
  EXPECT_EQ(host_->now(), 150);
}

// The Linux installer runs on the real clock: the loop sleeps until a timer is due or another
// thread posts, and wakes for either.
TEST(HeadlessRealClockTest, LoopWakesForTimersAndForeignPosts) {
  ui::Toolkit::setHost(std::make_unique<ui::HeadlessHost>(ui::HeadlessHost::Clock::Real));
  {
    LayoutWindow w("none.xml");
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.SetTimer(3, 5));
    std::thread worker;
    ui::Toolkit::host().runUntil([&] {
      if (w.timers.size() == 2 && !worker.joinable())
        worker = std::thread([&] { w.PostMessage(2953, 1, 0); });
      return !w.custom.empty();
    });
    worker.join();
    EXPECT_GE(w.timers.size(), 2u);
    EXPECT_EQ(w.custom.at(0).first, 2953u);
  }
  ui::Toolkit::terminate();
}

}  // namespace
