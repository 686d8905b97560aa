// The launch animation with the demo product as the installed program: its frames, its end
// after the display time, a failed start with box 12, and a window closed while its launch
// thread still waits.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "platform/Files.h"
#include "src/CConfigure/CConfigure.h"
#include "src/Common/CAlientWnd.h"
#include "src/Common/IMessageBoxes.h"
#include "tests/support/RecordedEventLog.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace {

using namespace std::chrono_literals;

// Answers box 12 as the user would, and notes what it saw when it was asked.
class ShortcutBox : public IMessageBoxes {
public:
  int ShowMessageBox(int kind, bool owned) override {
    kinds.push_back(kind);
    this->owned = owned;
    onUiThread = ui::Toolkit::host().isUiThread();
    animationShown = window && window->isAlive() && window->IsWindowVisible();
    if (window) size = window->bounds();
    return 1;
  }
  void ShowPlainBox(const std::string&, const std::string&) override { kinds.push_back(0); }
  ui::WindowBase* window = nullptr;
  std::vector<int> kinds;
  bool owned = true;
  bool onUiThread = false;
  bool animationShown = false;
  ui::Rect size;
};

// The demo product appends a line to "<its path>.runs.log" when it starts.
bool startedWithin(const std::string& product, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    const auto log = platform::readFile(product + ".runs.log", 1 << 20);
    if (log && log->find("started") != std::string::npos) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

std::string frame(unsigned counter) {
  char name[32];
  std::snprintf(name, sizeof name, "skin/gif/bg%.2u.png", counter % CAlientWnd::kFrameCount);
  return name;
}

class AnimationWindowTest : public ToolkitFixture {
protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    const std::string folder = dir.file("Orvanta Screen Recorder");
    ASSERT_TRUE(platform::createFolders(folder));
    product = platform::joinPath(folder, "OrvantaScreenRecorder.exe");
    ASSERT_TRUE(platform::copyFile(DEMO_PRODUCT, product));
    platform::markExecutable(product);
  }
  // The real clock: the modal loop waits for the launch thread instead of racing the test clock.
  void useRealClock() {
    ui::Toolkit::setHost(std::make_unique<ui::HeadlessHost>(ui::HeadlessHost::Clock::Real));
    host_ = nullptr;
  }
  CAlientWndFields fields(std::chrono::milliseconds display) const {
    CAlientWndFields f;
    f.mainQuoted = "\"" + product + "\"";
    f.subQuoted = "\"\"";
    f.adminFlag = 1;
    f.displayTime = display;
    f.title = "Orvanta Screen Recorder";
    f.version = "3.1.2";
    return f;
  }

  TempDir dir;
  std::string product;
  RecordedEventLog events;
  ShortcutBox boxes;
};

TEST_F(AnimationWindowTest, FramesFollowTheTimerAndClosingEndsTheWaitAtOnce) {
  Watchdog watchdog("the animation closed during its display time", std::chrono::seconds(120));
  // Ten minutes on screen unless the window goes first.
  auto window = std::make_unique<CAlientWnd>(fields(10min), events.log(), boxes);
  ASSERT_TRUE(window->Create(nullptr, "animation", {}, {0, 0, 600, 400}));
  ui::Control* fore = window->FindControl("foreImage");
  ASSERT_NE(fore, nullptr);
  EXPECT_EQ(window->bounds().width(), 320) << "the layout sizes the window";

  const unsigned start = CAlientWnd::FrameCounter();
  for (unsigned tick = 0; tick < CAlientWnd::kFrameCount + 2; ++tick) {
    host_->advance(CAlientWnd::kFrameMs);
    ASSERT_EQ(fore->bkImage(), frame(start + tick)) << tick;
  }
  EXPECT_EQ(CAlientWnd::FrameCounter(), start + CAlientWnd::kFrameCount + 2);
  EXPECT_EQ(frame(start + CAlientWnd::kFrameCount), frame(start)) << "21 frames, then again";

  window->Close();
  host_->pump();
  EXPECT_FALSE(window->isAlive());
  // The launch thread has ended with the window; the start it began was not cut short.
  window.reset();
  EXPECT_TRUE(startedWithin(product, std::chrono::seconds(30)));
  EXPECT_TRUE(events.events().empty());
}

TEST_F(AnimationWindowTest, AStartedProductClosesTheWindowAfterTheDisplayTime) {
  Watchdog watchdog("the animation never closed", std::chrono::seconds(120));
  useRealClock();
  CAlientWnd window(fields(300ms), events.log(), boxes);
  EXPECT_EQ(window.ShowModal(nullptr), 0);
  EXPECT_FALSE(window.isAlive());
  EXPECT_TRUE(startedWithin(product, std::chrono::seconds(30)));
  EXPECT_TRUE(boxes.kinds.empty());
  EXPECT_TRUE(events.events().empty());
}

TEST_F(AnimationWindowTest, AFailedStartReportsDL019AndAsksBox12BeforeClosing) {
  Watchdog watchdog("the animation waited for its display time after a failed start", std::chrono::seconds(120));
  useRealClock();
  CAlientWndFields missing = fields(10min);
  missing.mainQuoted = "\"\"";  // the executable was not found
  CAlientWnd window(missing, events.log(), boxes);
  boxes.window = &window;
  EXPECT_EQ(window.ShowModal(nullptr), 0);
  EXPECT_EQ(boxes.kinds, std::vector<int>{CAlientWnd::kBoxStartFromShortcut});
  EXPECT_TRUE(boxes.onUiThread) << "the box is shown by the UI thread";
  EXPECT_TRUE(boxes.animationShown) << "the animation stays up until the box is answered";
  EXPECT_EQ(boxes.size.width(), 320);
  EXPECT_FALSE(window.isAlive());
  EXPECT_EQ(events.events(), (std::vector<Event>{{"Other", "StartWindowError", "2"}, {"Other", "FlowError", "DL019"}}));
}

// The hand-over of the product start: the main window goes out of sight and the animation,
// owned by it, starts the product and closes by itself.
TEST_F(AnimationWindowTest, TheHandOverHidesTheOwnerAndShowsTheAnimationUntilItEnds) {
  Watchdog watchdog("the hand-over never returned", std::chrono::seconds(120));
  useRealClock();
  LayoutWindow owner("none.xml");
  ASSERT_TRUE(owner.open());
  owner.ShowWindow(true);
  CConfigure config;
  config.admin_flag = 1;
  config.Gif_duration = 0;  // the test's display time comes through the fields below
  const auto animation = CAlientWnd::AnimationFor(owner, config, English, events.log(), boxes);
  ProductStart::Paths paths{"\"" + product + "\"", "\"\"", 0};
  animation(paths);
  EXPECT_FALSE(owner.IsWindowVisible());
  EXPECT_TRUE(owner.isAlive());
  EXPECT_TRUE(startedWithin(product, std::chrono::seconds(30)));
  EXPECT_TRUE(events.events().empty());
}

TEST(AnimationFieldsTest, VersionIsCutBeforeItsThirdDot) {
  const struct {
    const char* version;
    const char* shown;
  } cases[] = {{"1.2.3.4", "1.2.3"}, {"10.0.1.2345.6", "10.0.1"}, {"1.2.3", "1.2.3"}, {"1.2", "1.2"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(CAlientWnd::VersionText(c.version), c.shown) << c.version;

  CConfigure config;
  config.admin_flag = 1;
  config.Gif_duration = 3;
  config.Software_name = "Orvanta Screen Recorder";
  config.Software_version = "3.1.2.77";
  const CAlientWndFields f = CAlientWnd::FieldsFor({"\"a.exe\"", "\"\"", 0}, config, Spanish);
  EXPECT_EQ(f.displayTime, std::chrono::seconds(3));
  EXPECT_EQ(f.version, "3.1.2");
  EXPECT_EQ(f.title, "Orvanta Screen Recorder");
  EXPECT_EQ(f.adminFlag, 1);
  EXPECT_EQ(f.mainQuoted, "\"a.exe\"");
  EXPECT_EQ(f.language, Spanish);
}

}  // namespace
