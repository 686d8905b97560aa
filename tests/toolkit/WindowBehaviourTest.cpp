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
#include "toolkit/headless/HeadlessWindow.h"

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

class WindowBehaviourTest : public ToolkitFixture {
protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    usePackage(ZipBuilder().add("w.xml", kLayout));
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

class BoxWindow : public LayoutWindow {
public:
  using LayoutWindow::LayoutWindow;
  void OnClick(ui::NotifyMsg& msg) override {
    if (msg.sender->name() == "ok") Close(7);
  }
};

TEST_F(WindowBehaviourTest, ModalLoopReturnsTheCloseValueAndDisablesTheOwner) {
  BoxWindow box("w.xml");
  ASSERT_TRUE(box.Create(&w, "box", {}, {0, 0, 100, 100}));
  bool ownerDisabledDuringLoop = false;
  host_->setIdleHandler([&] {
    ownerDisabledDuringLoop = !w.nativeWindow()->isEnabled();
    return box.isAlive() && box.paintManager().click(box.FindControl("ok"));
  });
  EXPECT_EQ(box.ShowModal(), 7);
  EXPECT_TRUE(ownerDisabledDuringLoop);
  EXPECT_TRUE(w.nativeWindow()->isEnabled());
  EXPECT_FALSE(box.isAlive());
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
