// The choice of the download URL: the first direct URL, and the 64-bit package check against a
// real server on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/Registry.h"
#include "src/Common/CCdnFailureCounter.h"
#include "src/Common/CDownloadSource.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MapConfigSource.h"
#include "tests/support/RecordedEventLog.h"
#include "tests/support/TestFileServer.h"

namespace {

// Compares whole messages rather than substrings, so each expected line must match the captured
// text exactly, including its leading space.
bool logged(const LogCapture& log, const std::string& line) {
  const auto m = log.messages();
  return std::find(m.begin(), m.end(), line) != m.end();
}

// Members are initialised in declaration order, so registry_ is in place before counter_ is
// constructed. SetUp then stops the test unless the redirect is active.
class DownloadSourceTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(registry_.active()); }

  platform::RegistryRedirect registry_;
  CCdnFailureCounter counter_{"Orvanta Screen Recorder"};
  RecordedEventLog events_;
  // This capture lives for the whole test and sees everything the sources write in it.
  // FirstDirectUrlIsUsed instead makes one capture per case, so that each case checks only its own
  // lines.
  LogCapture log_;
};

TEST_F(DownloadSourceTest, FirstDirectUrlIsUsed) {
  // Each case pairs a URL list with the URL expected back. That is the first URL whose host is not
  // one of the cdn. or dl. hosts used here. When there is none, as with the empty list or the two
  // CDN URLs, it is the empty string.
  struct Case {
    std::vector<std::string> urls;
    const char* chosen;
  } cases[] = {
      {{"https://www.host.test/app.exe"}, "https://www.host.test/app.exe"},
      {{"https://cdn.host.test/app.exe", "https://www.host.test/a.exe", "https://www.host.test/b.exe"},
       "https://www.host.test/a.exe"},
      {{}, ""},
      {{"https://cdn.host.test/app.exe", "https://dl.host.test/app.exe"}, ""},
  };
  MapConfigSource labels{};
  // The last argument is the WOW64 answer the source is given, as the 64-bit tests below show;
  // here it is false.
  CDownloadSource source(counter_, labels, events_.log(), [] { return false; });
  for (const auto& c : cases) {
    // Made inside the loop, so each case checks only its own lines. With no CDN failures counted
    // in this test, the source logs isForbidCDN: 0 every time.
    LogCapture log;
    EXPECT_EQ(c.chosen, source.checkRemotePath(c.urls, 1));
    EXPECT_TRUE(logged(log, " isForbidCDN: 0"));
    // An empty chosen string tests false here. Cases with no direct URL therefore expect the
    // failure line with -1 instead of a UrlUsed line.
    if (*c.chosen) {
      EXPECT_TRUE(logged(log, std::string(" UrlUsed: ") + c.chosen));
    } else {
      EXPECT_TRUE(logged(log, " checkRemotePath fail: -1"));
    }
  }
}

// Four successful increments make the source log isForbidCDN: 1. The direct URL is still the one
// returned, and the CDN URL listed first is skipped as before.
TEST_F(DownloadSourceTest, CdnFailuresAreReportedButDecideNothing) {
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(counter_.Increment());
  MapConfigSource labels{};
  CDownloadSource source(counter_, labels, events_.log(), [] { return false; });
  EXPECT_EQ("https://www.host.test/app.exe",
            source.checkRemotePath({"https://cdn.host.test/app.exe", "https://www.host.test/app.exe"}, 1));
  // Checked through the fixture's capture, which existed before the source was built.
  EXPECT_TRUE(logged(log_, " isForbidCDN: 1"));
}

// Adds a file server on loopback. SetUp runs the parent's registry check first, then stops the
// test unless the server is up.
class SixtyFourBitLinkTest : public DownloadSourceTest {
protected:
  void SetUp() override {
    DownloadSourceTest::SetUp();
    ASSERT_TRUE(server_.ok());
  }
  TestFileServer server_;
};

// Only a 404 leads to a replacement. With no Download_url label the URL is kept. Otherwise the
// first non-empty direct URL among Download_url and Extra_download_url is used. For example, an
// empty Download_url falls through to a direct Extra_download_url. A CDN Download_url with an
// empty Extra_download_url leaves nothing direct, so the 64-bit URL stays.
TEST_F(SixtyFourBitLinkTest, MissingPackageFallsBackToTheFirstDirectLabel) {
  const std::string direct = "https://www.host.test/app.exe";
  const std::string cdn = "https://dl.host.test/app.exe";
  struct Case {
    const char* name;
    std::string query;
    std::map<std::string, std::string> labels;
    std::string expected;  // empty: the 64-bit URL is kept
  } cases[] = {
      {"404, direct Download_url", "status=404", {{"Download_url", direct}, {"Extra_download_url", cdn}}, direct},
      {"404, CDN Download_url", "status=404", {{"Download_url", cdn}, {"Extra_download_url", direct}}, direct},
      {"404 after redirects", "redirect=2&status=404", {{"Download_url", cdn}, {"Extra_download_url", direct}},
       direct},
      {"404, both CDN", "status=404", {{"Download_url", cdn}, {"Extra_download_url", cdn}}, ""},
      {"404, no Download_url label", "status=404", {{"Extra_download_url", direct}}, ""},
      {"404, empty Download_url", "status=404", {{"Download_url", ""}, {"Extra_download_url", direct}}, direct},
      {"404, empty Extra_download_url", "status=404", {{"Download_url", cdn}, {"Extra_download_url", ""}}, ""},
      {"present", "", {{"Download_url", direct}, {"Extra_download_url", direct}}, ""},
      {"403", "status=403", {{"Download_url", direct}, {"Extra_download_url", direct}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedEventLog events;
    LogCapture log;
    MapConfigSource labels(c.labels);
    // The lambda returns true, so the process counts as WOW64 and the server is asked.
    CDownloadSource source(counter_, labels, events.log(), [] { return true; });
    const std::string url = server_.url("app_64.exe", c.query);
    const std::string chosen = source.check64BitLink(url);
    // An empty expected URL means the case keeps the server URL and sends no event. A replacement
    // sends exactly one Download/64PC32Link event with an empty third field.
    const bool replaced = !c.expected.empty();
    EXPECT_EQ(replaced ? c.expected : url, chosen);
    const auto sent = events.events();
    if (replaced) {
      EXPECT_EQ(std::vector<Event>{Event("Download", "64PC32Link", "")}, sent);
      EXPECT_TRUE(logged(log, " UrlUsed change to: " + c.expected));
    } else {
      EXPECT_TRUE(sent.empty());
    }
    // The status the log line must report follows the query: no query gives 200, one naming 403
    // gives 403, and any other gives 404. Redirects are followed, so "redirect=2&status=404" still
    // logs 404 with curl code 0.
    const int code = c.query.empty() ? 200 : c.query.find("403") != std::string::npos ? 403 : 404;
    EXPECT_TRUE(logged(log, " Curl check 64Bit link, http code is " + std::to_string(code) + ", curl code is 0"));
  }
}

// Three ways to skip the request: no WOW64, a name without _64, and a _64 name that is not an
// .exe. Each returns its URL unchanged.
TEST_F(SixtyFourBitLinkTest, NoRequestWithoutWow64OrWithoutA64BitUrl) {
  MapConfigSource labels{{"Download_url", "https://www.host.test/app.exe"}};
  struct Case {
    bool wow64;
    std::string url;
  } cases[] = {
      {false, server_.url("app_64.exe", "status=404")},
      {true, server_.url("app.exe", "status=404")},
      {true, server_.url("app_64.zip", "status=404")},
  };
  const int before = server_.requests();
  for (const auto& c : cases) {
    // The lambda captures c by reference and the source is used within the same iteration, so it
    // answers with that case's flag.
    CDownloadSource source(counter_, labels, events_.log(), [&] { return c.wow64; });
    EXPECT_EQ(c.url, source.check64BitLink(c.url));
  }
  // Each stats request counts itself: the second one is the only request in between.
  EXPECT_EQ(before + 1, server_.requests());
  EXPECT_TRUE(events_.events().empty());
}

// Nothing listens on port 1 of loopback, so the check gets no HTTP reply; the URL is kept and no
// event is sent.
TEST_F(SixtyFourBitLinkTest, UnreachableServerKeepsTheUrl) {
  MapConfigSource labels{{"Download_url", "https://www.host.test/app.exe"}};
  CDownloadSource source(counter_, labels, events_.log(), [] { return true; });
  const std::string url = "http://127.0.0.1:1/app_64.exe";
  EXPECT_EQ(url, source.check64BitLink(url));
  EXPECT_TRUE(events_.events().empty());
}

}  // namespace
