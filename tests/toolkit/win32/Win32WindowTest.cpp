// Real windows of the win32 backend under Wine (an X display is needed): what other threads may
// ask of the UI thread, the messages a window sees, and the icons it is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "src/Package/EmbeddedPackage.h"
#include "toolkit/Combo.h"
#include "toolkit/Toolkit.h"
#include "toolkit/WindowBase.h"
#include "toolkit/win32/Win32Host.h"

#undef PostMessage  // the window's own, not the windows.h name

namespace {

constexpr unsigned kEndOfRequests = ui::kMsgUser + 100;

// The shipped message box layout, recording what it is told.
class BoxWindow : public ui::WindowBase {
public:
  std::string GetWindowClassName() const override { return "Win32WindowTestBox"; }
  std::string GetSkinFile() const override { return "MessageBox.xml"; }
  void OnClick(ui::NotifyMsg& msg) override {
    if (msg.sender && msg.sender->name() == "btn_yes") Close(7);
  }
  std::intptr_t HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t, bool& handled) override {
    seen.push_back(msg);
    if (msg == ui::kMsgTimer) timers.push_back(static_cast<int>(wParam));
    if (msg == ui::kMsgTimer && wParam == kPressTimer) {
      // The user presses the button once the box is up.
      KillTimer(kPressTimer);
      paintManager().click(FindControl("btn_yes"));
      handled = true;
    }
    return 0;
  }
  std::intptr_t HandleCustomMessage(unsigned msg, std::uintptr_t, std::intptr_t, bool& handled) override {
    custom.push_back(msg);
    handled = true;
    return 0;
  }
  bool open(WindowBase* owner = nullptr) { return Create(owner, "box", {}, {0, 0, 448, 184}); }
  bool seenMessage(unsigned msg) const { return std::find(seen.begin(), seen.end(), msg) != seen.end(); }

  static constexpr int kPressTimer = 77;
  std::vector<unsigned> seen;
  std::vector<int> timers;
  std::vector<unsigned> custom;
};

class Win32WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto host = std::make_unique<ui::Win32Host>(GetModuleHandleW(nullptr));
    host_ = host.get();
    ui::Toolkit::setHost(std::move(host));
    ui::Toolkit::setPackage(openEmbeddedPackage(nullptr, true));
    window_ = std::make_unique<BoxWindow>();
    if (!window_->open()) GTEST_SKIP() << "not on this machine: an X display (no window could be created)";
  }
  void TearDown() override {
    window_.reset();
    ui::Toolkit::terminate();
  }
  ui::Win32Host* host_ = nullptr;
  std::unique_ptr<BoxWindow> window_;
};

// The install worker sets, kills and sets again its own timer and kills one the UI thread set,
// while the UI loop runs.
TEST_F(Win32WindowTest, WorkerSetsAndKillsTimersWhileTheLoopRuns) {
  BoxWindow& w = *window_;
  ASSERT_TRUE(w.SetTimer(7, 10));
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) {
      w.SetTimer(2001, 5);
      w.KillTimer(2001);
    }
    w.KillTimer(7);
    w.SetTimer(2001, 5);
    w.PostMessage(kEndOfRequests, 0, 0);
  });
  std::size_t end = 0;
  auto firedAfterEnd = [&](int id) {
    return end ? std::count(w.timers.begin() + static_cast<std::ptrdiff_t>(end), w.timers.end(), id) : 0;
  };
  // Ends either way: the worker's timer fired after its requests, or the UI's timer that it
  // killed went on firing.
  bool ran = host_->runUntil([&] {
    if (!end && !w.custom.empty()) end = w.timers.size();
    return firedAfterEnd(2001) >= 3 || firedAfterEnd(7) >= 3;
  });
  worker.join();
  ASSERT_TRUE(ran);
  EXPECT_GE(firedAfterEnd(2001), 3);
  EXPECT_EQ(firedAfterEnd(7), 0);
  w.KillTimer(2001);
}

// The launch thread asks for a box and gets the button the user pressed; the box is a window of
// the UI thread.
TEST_F(Win32WindowTest, WorkerOpensABoxAndGetsItsButton) {
  const DWORD ui = GetCurrentThreadId();
  std::atomic<DWORD> boxThread{0};
  int result = 0;
  bool called = false;
  std::thread worker([&] {
    called = ui::Toolkit::host().callOnUiThread([&] {
      BoxWindow box;
      boxThread = GetCurrentThreadId();
      if (!box.open(window_.get())) return;
      box.CenterWindow();
      box.SetTimer(BoxWindow::kPressTimer, 50);
      result = box.ShowModal();
    });
    window_->PostMessage(kEndOfRequests, 0, 0);
  });
  ASSERT_TRUE(host_->runUntil([&] { return !window_->custom.empty(); }));
  worker.join();
  EXPECT_TRUE(called);
  EXPECT_EQ(result, 7);
  EXPECT_EQ(boxThread.load(), ui);
  EXPECT_TRUE(IsWindowEnabled(static_cast<HWND>(window_->GetHWND())));
}

// HandleMessage sees the system's messages too, as on the headless backend; minimize and
// restore requests are carried out.
TEST_F(Win32WindowTest, WindowSeesSystemCommandsAndItsOwnMessages) {
  BoxWindow& w = *window_;
  w.ShowWindow(true, false);
  HWND hwnd = static_cast<HWND>(w.GetHWND());
  PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  PostMessageW(hwnd, kEndOfRequests, 0, 0);
  ASSERT_TRUE(host_->runUntil([&] { return !w.custom.empty(); }));
  EXPECT_TRUE(w.seenMessage(WM_SYSCOMMAND));
  EXPECT_TRUE(IsIconic(hwnd));
  w.custom.clear();
  PostMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  PostMessageW(hwnd, kEndOfRequests, 0, 0);
  ASSERT_TRUE(host_->runUntil([&] { return !w.custom.empty(); }));
  EXPECT_FALSE(IsIconic(hwnd));
}

// The main window's language list near the bottom of the screen: it opens above the box, and
// the keys of the window move through it and pick.
class MainLayoutWindow : public ui::WindowBase {
public:
  std::string GetWindowClassName() const override { return "Win32WindowTestMain"; }
  std::string GetSkinFile() const override { return "InstallMainWnd.xml"; }
  void Notify(ui::NotifyMsg& msg) override {
    if (msg.type.rfind("item", 0) == 0) notes.push_back(msg.type + ":" + std::to_string(msg.wParam));
  }
  std::intptr_t HandleCustomMessage(unsigned msg, std::uintptr_t, std::intptr_t, bool& handled) override {
    ended = ended || msg == kEndOfRequests;
    handled = true;
    return 0;
  }
  std::vector<std::string> notes;
  bool ended = false;
};

TEST_F(Win32WindowTest, LanguageListOpensAboveNearTheScreenEndAndTakesKeys) {
  MainLayoutWindow w;
  ASSERT_TRUE(w.Create(nullptr, "main", {}, {0, 0, 650, 560}));
  auto* combo = static_cast<ui::Combo*>(w.FindControl("language_combox")->getInterface("Combo"));
  ASSERT_TRUE(combo);
  w.paintManager().updateLayout();
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const ui::Rect box = combo->pos();
  const int top = work.bottom - box.bottom - 20;  // the box ends 20 pixels above the work area's end
  w.setBounds({0, top, 650, top + 560});
  w.ShowWindow(true, true);
  HWND hwnd = static_cast<HWND>(w.GetHWND());
  ASSERT_TRUE(w.paintManager().click(combo));
  HWND list = FindWindowW(L"ToolkitComboDropDown", nullptr);
  ASSERT_TRUE(list);
  RECT r;
  GetWindowRect(list, &r);
  EXPECT_LE(r.bottom, top + box.top);
  EXPECT_GE(r.top, work.top);
  for (WPARAM key : {VK_DOWN, VK_DOWN, VK_END, VK_HOME, VK_DOWN, VK_DOWN, VK_RETURN})
    PostMessageW(hwnd, WM_KEYDOWN, key, 0);
  PostMessageW(hwnd, kEndOfRequests, 0, 0);
  ASSERT_TRUE(host_->runUntil([&] { return w.ended; }));  // posted after the keys
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(combo->currentSel(), 2);
  EXPECT_EQ(w.notes, (std::vector<std::string>{"itemselect:2", "itemactivate:2"}));
}

// Every new icon replaces the last one given, which is freed.
TEST_F(Win32WindowTest, SettingTheIconAgainFreesTheOldOne) {
  HWND hwnd = static_cast<HWND>(window_->GetHWND());
  window_->SetIcon(143);
  auto first = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
  ASSERT_TRUE(first) << "the test executable carries icon 143";
  window_->SetIcon(143);
  auto second = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
  EXPECT_NE(first, second);
  ICONINFO info{};
  bool firstStillThere = GetIconInfo(first, &info);
  if (firstStillThere) {
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
  EXPECT_FALSE(firstStillThere);
  EXPECT_TRUE(GetIconInfo(second, &info));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

}  // namespace
