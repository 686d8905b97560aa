// What the shell is asked to open: only web URLs, and nothing at all for anything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/Files.h"
#include "platform/Shell.h"
#include "tests/platform/ArgEchoRun.h"
#include "tests/support/LogCapture.h"

namespace {

const char* const kRefused[] = {
    "",
    "file:///etc/passwd",
    "FILE://C:/Windows/System32/calc.exe",
    "javascript:alert(1)",
    "relative/page.html",
    "/absolute/path",
    "//example.com/no-scheme",
    "C:\\Windows\\notepad.exe",
    "http:",
    "http://",
    "https:///path-without-host",
    "http://@example.com",
    "http:example.com",
    "ftp://example.com/x",
    "mailto:someone@example.com",
    "https://example.com/a b",
    "https://example.com/\"\" --disable-sandbox",
    "https://example.com/\nsecond",
    "https://example.com/\\..\\x",
};

const char* const kAccepted[] = {
    "http://example.com",
    "HTTPS://Example.com/path?q=1&r=2#part",
    "https://127.0.0.1:8443/x",
    "https://user@example.com/",
    "https://example.com/%22quoted%22",
};

TEST(ShellTest, OnlyAbsoluteWebUrlsWithAHostAreAccepted) {
  for (const char* url : kRefused) EXPECT_FALSE(platform::isShellWebUrl(url)) << url;
  for (const char* url : kAccepted) EXPECT_TRUE(platform::isShellWebUrl(url)) << url;
}

TEST(ShellTest, RefusedUrlsAreLoggedAndNeverReachTheShell) {
  LogCapture log;
  for (const char* url : kRefused) EXPECT_FALSE(platform::shellOpenUrl(url)) << url;
  // One whole line each: a line break in the text cannot forge a line of its own.
  auto messages = log.messages();
  ASSERT_EQ(messages.size(), std::size(kRefused));
  for (const auto& m : messages) EXPECT_TRUE(m.starts_with(" Shell open refused, not a web URL: ")) << m;
  EXPECT_TRUE(std::count(messages.begin(), messages.end(),
                         " Shell open refused, not a web URL: https://example.com/\\x0asecond"));
}

#ifndef _WIN32
// A stand-in xdg-open first in the search path, writing each of its arguments as a line.
class FakeXdgOpen {
public:
  FakeXdgOpen() : oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    bin_ = dir_.file("bin");
    platform::createFolders(bin_);
    record_ = dir_.file("opened");
    std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record_ + "'; done\n";
    std::string tool = platform::joinPath(bin_, "xdg-open");
    EXPECT_TRUE(platform::writeFileAtomic(tool, script));
    ::chmod(tool.c_str(), 0755);
    setEnvironmentVariable("PATH", bin_ + ":" + oldPath_);
  }
  ~FakeXdgOpen() { setEnvironmentVariable("PATH", oldPath_); }
  // Waits for `lines` lines of record and returns what there is then.
  std::string opened(std::size_t lines) const {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
      text = platform::readFile(record_, 1 << 16).value_or("");
      if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
  }
  void withoutTool() { setEnvironmentVariable("PATH", dir_.file("empty")); }

private:
  TempDir dir_;
  std::string oldPath_, bin_, record_;
};

TEST(ShellTest, AcceptedUrlAndPathsGoToXdgOpenAsOneArgumentEach) {
  FakeXdgOpen xdg;
  for (const char* url : kRefused) EXPECT_FALSE(platform::shellOpenUrl(url)) << url;
  EXPECT_TRUE(platform::shellOpenUrl("https://example.com/a?b=1&c=$(id)"));
  EXPECT_EQ(xdg.opened(1), "https://example.com/a?b=1&c=$(id)\n");
  EXPECT_TRUE(platform::openFileManager("/select, \"/tmp/some folder/app\""));
  EXPECT_EQ(xdg.opened(2), "https://example.com/a?b=1&c=$(id)\n/tmp/some folder/app\n");
}

TEST(ShellTest, WithoutXdgOpenNothingOpens) {
  FakeXdgOpen xdg;
  xdg.withoutTool();
  LogCapture log;
  EXPECT_FALSE(platform::shellOpenUrl("https://example.com/"));
  EXPECT_FALSE(platform::shellOpenPath("/tmp"));
  EXPECT_FALSE(platform::openFileManager("/e,"));
  EXPECT_EQ(log.messages().size(), 3u);
}
#endif

}  // namespace
