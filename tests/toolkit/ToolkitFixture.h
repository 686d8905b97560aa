/*
 * Gives each toolkit test a headless host and a package: SetUp installs a fresh HeadlessHost,
 * loads the package embedded in the test executable and registers the custom controls, and
 * TearDown terminates the toolkit so the next test starts afresh. A test may swap in a zip of its
 * own through usePackage. LayoutWindow opens a named layout file through WindowBase and keeps
 * notifications, clicks, custom messages and timer ids in public vectors that the test reads
 * afterwards. rectOf refreshes the layout before it reads a position.
 */
#pragma once
// Sets the toolkit up headless for one test: a manual clock, and either the package this test
// executable carries or a zip made by the test.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "src/Common/CustomControls.h"
#include "src/Package/EmbeddedPackage.h"
#include "tests/support/ZipBuilder.h"
#include "toolkit/Toolkit.h"
#include "toolkit/WindowBase.h"
#include "toolkit/headless/HeadlessHost.h"

namespace ui {
// gtest finds this overload by argument-dependent lookup in namespace ui, so a failing Rect
// comparison prints as {left,top,right,bottom}.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}
}  // namespace ui

class ToolkitFixture : public ::testing::Test {
protected:
  void SetUp() override {
    auto host = std::make_unique<ui::HeadlessHost>();
    // The raw pointer is taken before the unique_ptr moves into the toolkit, which owns the host
    // from then on.
    host_ = host.get();
    ui::Toolkit::setHost(std::move(host));
    ui::Toolkit::setPackage(openEmbeddedPackage(nullptr, true));
    registerCustomControls();
  }
  void TearDown() override { ui::Toolkit::terminate(); }

  // Replaces the package by a zip of the given files.
  void usePackage(const ZipBuilder& zip) {
    BuiltZip built = zip.build();
    ui::Toolkit::setPackage(ZipPackage::open(built.bytes, true));
  }

  ui::HeadlessHost* host_ = nullptr;
};

// A window that shows any layout file and records what it is told.
class LayoutWindow : public ui::WindowBase {
public:
  explicit LayoutWindow(std::string file) : file_(std::move(file)) {}
  std::string GetWindowClassName() const override { return "LayoutTestWnd"; }
  std::string GetSkinFile() const override { return file_; }
  void Notify(ui::NotifyMsg& msg) override {
    seen.push_back(msg.type + (msg.sender ? ":" + msg.sender->name() : std::string()) + ":" +
                   std::to_string(msg.wParam));
    // The base class still gets every notification after it has been recorded.
    ui::WindowBase::Notify(msg);
  }
  void OnClick(ui::NotifyMsg& msg) override { clicked.push_back(msg.sender ? msg.sender->name() : ""); }
  std::intptr_t HandleCustomMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t, bool& handled) override {
    custom.push_back({msg, wParam});
    // Every custom message is marked handled, with result 0.
    handled = true;
    return 0;
  }
  std::intptr_t HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t, bool& handled) override {
    if (msg == ui::kMsgTimer) timers.push_back(static_cast<int>(wParam));
    // Timer ids are only noted; handled stays false, so the toolkit goes on to handle the message
    // itself.
    handled = false;
    return 0;
  }
  bool open(int width = 600, int height = 400) {
    // The requested size need not win: the main layout opens at 650x560 from these defaults.
    return Create(nullptr, "test", {}, {0, 0, width, height});
  }
  template <class T>
  T* find(std::string_view name, std::string_view iface) {
    ui::Control* c = FindControl(name);
    // The result is null when no control has the name; otherwise the interface is cast without a
    // check, so T must match iface.
    return c ? static_cast<T*>(c->getInterface(iface)) : nullptr;
  }
  ui::Rect rectOf(std::string_view name) {
    // The layout is refreshed first, so the position reflects any setBounds, setText or setVisible
    // just made.
    paintManager().updateLayout();
    ui::Control* c = FindControl(name);
    // A missing name gives {-1,-1,-1,-1}, which no rectangle these tests expect equals.
    return c ? c->pos() : ui::Rect{-1, -1, -1, -1};
  }

  std::vector<std::string> seen;
  std::vector<std::string> clicked;
  std::vector<std::pair<unsigned, std::uintptr_t>> custom;
  std::vector<int> timers;

private:
  std::string file_;
};
