/*
 * Tests CLibcurlTool against a local test file server and, outside Windows, against a local nginx
 * over TLS. Each fixture test starts with a fresh 300000-byte random body served as file.bin. The
 * tests check GET bodies, the header blocks of a redirect chain, the header size cap, the redirect
 * limit, refusal of schemes other than HTTP and HTTPS, the messages figureError logs, a tool built
 * without a handle, and CA bundle handling. setCaBundle is a static setting that later calls
 * share, so the TLS test puts it back to "" before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "src/CLibcurlTool.h"
#include "tests/support/LocalNginx.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceFile.h"
#include "tests/support/TestFileServer.h"

namespace {

// Matches a whole captured log line exactly, not a substring of one.
bool logged(const LogCapture& log, const std::string& line) {
  auto m = log.messages();
  return std::find(m.begin(), m.end(), line) != m.end();
}

class LibcurlToolTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    body_ = randomBytes(300000, 7);
    ASSERT_TRUE(server_.put("file.bin", body_));
  }
  std::string body_;
  TestFileServer server_;
};

TEST_F(LibcurlToolTest, GetCollectsTheWholeBody) {
  CLibcurlTool curl;
  std::string out;
  EXPECT_EQ(curl.httpGet(server_.url("file.bin"), out, true), CURLE_OK);
  EXPECT_EQ(out, body_);
}

TEST_F(LibcurlToolTest, HeaderProbeCollectsEveryBlockOfTheRedirectChainInOrder) {
  CLibcurlTool curl;
  std::string out;
  long code = 0;
  EXPECT_EQ(curl.httpHead(server_.url("file.bin", "redirect=1"), out, code), CURLE_OK);
  EXPECT_EQ(code, 200);
  auto first = out.find("HTTP/1.1 302");
  auto second = out.find("HTTP/1.1 200");
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_LT(first, second);
  // 300000 is the body size that SetUp served, reported in the final 200 block.
  EXPECT_NE(out.find("Content-Length: 300000"), std::string::npos);
}

TEST_F(LibcurlToolTest, HeaderProbeKeepsOnlyTheFirst2000Bytes) {
  CLibcurlTool curl;
  std::string out;
  long code = 0;
  EXPECT_EQ(curl.httpHead(server_.url("file.bin", "pad=3000"), out, code), CURLE_OK);
  // pad=3000 makes the headers longer than the cap, so exactly 2000 bytes are kept and they still
  // begin with the status line.
  EXPECT_EQ(out.size(), 2000u);
  EXPECT_EQ(out.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
}

TEST_F(LibcurlToolTest, EndlessRedirectsEndWithTooManyRedirects) {
  CLibcurlTool curl;
  std::string out;
  long code = 0;
  EXPECT_EQ(curl.httpHead(server_.url("file.bin", "redirect=inf"), out, code), CURLE_TOO_MANY_REDIRECTS);
  // The redirects never end, so code holds the last status seen, a 302, when the limit stops the
  // chain.
  EXPECT_EQ(code, 302);
}

TEST_F(LibcurlToolTest, OnlyHttpAndHttpsAreSpoken) {
  TempDir dir;
  ASSERT_TRUE(dir.write("local.txt", "local secret"));
  // The ftp URL points at the HTTP test server's own port; both schemes must be refused before
  // anything is fetched.
  const std::string urls[] = {"file://" + dir.file("local.txt"),
                              "ftp://127.0.0.1:" + std::to_string(server_.port()) + "/file.bin"};
  for (const auto& u : urls) {
    CLibcurlTool curl;
    std::string out, response;
    long code = 0;
    EXPECT_EQ(curl.httpGet(u, out, false), CURLE_UNSUPPORTED_PROTOCOL) << u;
    EXPECT_EQ(out.find("local secret"), std::string::npos) << u;
    EXPECT_EQ(curl.httpHead(u, out, code), CURLE_UNSUPPORTED_PROTOCOL) << u;
    EXPECT_EQ(curl.HttpPost(u, "a=1", response, nullptr), CURLE_UNSUPPORTED_PROTOCOL) << u;
  }
}

TEST(LibcurlToolErrors, EveryCodeOfTheTableLogsItsMessage) {
  LogCapture log;
  const std::pair<int, const char*> table[] = {
      {1, " ProtoControl Unsupport!"},
      {2, " Init Failed!"},
      {3, " Curl RemotePath Error"},
      {4, " libcurl InitFailed\xEF\xBC\x8CPlease Try again!"},
      {5, " Cannt resovlve proxy!"},
      {6, " cannt resovlve server!"},
      {7, " Curl Connect Server Error"},
      {8, " FTP\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE9\x9D\x9E\xE6\xB3\x95\xE5\x9B\x9E\xE5\xA4\x8D"},
      {9, " Acess Denied!"},
      {13, " Curl unknow error!"},
      {14, " Curl unknow error!"},
      {16, " HTTP2\xE9\x94\x99\xE8\xAF\xAF"},
      {23, " \xE6\x8E\xA5\xE6\x94\xB6\xE6\x95\xB0\xE6\x8D\xAE\xE9\x94\x99\xE8\xAF\xAF"},
      {28, " Curl Time out"},
      {33, " \xE8\xAF\xB7\xE6\xB1\x82\xE7\x9A\x84\xE6\x95\xB0\xE6\x8D\xAE\xE8\x8C\x83\xE5\x9B\xB4\xE9\x94\x99\xE8\xAF\xAF"},
      {19, " Curl Else Error: 19"},
      {47, " Curl Else Error: 47"},
  };
  for (const auto& [code, text] : table) {
    // figureError returns 1 for every code listed. Codes 13 and 14 share one message, and codes
    // without a message of their own (19, 47) log "Curl Else Error: " followed by the number.
    EXPECT_EQ(CLibcurlTool::figureError(static_cast<CURLcode>(code)), 1);
    EXPECT_TRUE(logged(log, text)) << code;
  }
}

TEST(LibcurlToolErrors, AToolWithoutHandleSendsNothingAndReturnsInitFailed) {
  LogCapture log;
  TestFileServer server;
  ASSERT_TRUE(server.ok());
  ASSERT_TRUE(server.put("file.bin", "x"));
  int before = server.requests();
  CLibcurlTool curl(nullptr);
  std::string out;
  // code starts at 7 so that the check below shows httpHead sets it to 0 when the tool has no
  // handle.
  long code = 7;
  EXPECT_EQ(curl.httpGet(server.url("file.bin"), out, true), CURLE_FAILED_INIT);
  EXPECT_EQ(curl.httpHead(server.url("file.bin"), out, code), CURLE_FAILED_INIT);
  EXPECT_EQ(code, 0);
  // requests() is itself a request to the server, so before + 1 means neither call reached it.
  EXPECT_EQ(server.requests(), before + 1);  // only the count query itself
  EXPECT_TRUE(logged(log, " curl easy init fail !!!"));
}

// Certificate checks can only be shown where the TLS library checks them: under Wine, Schannel
// accepts any test certificate and refuses a given authority file.
#ifndef _WIN32
TEST(LibcurlToolTls, HttpsSucceedsWithTheTestAuthorityAndFailsVerificationWithoutIt) {
  if (!LocalNginx::available()) GTEST_SKIP() << "not on this machine: nginx";
  TempDir root;
  ASSERT_TRUE(root.write("hello.txt", "hello over tls"));
  LocalNginx nginx(root.path());
  ASSERT_TRUE(nginx.ok());

  CLibcurlTool curl;
  std::string out, response;
  // With an empty bundle the test authority is unknown, so the server's certificate fails
  // verification.
  CLibcurlTool::setCaBundle("");
  EXPECT_EQ(curl.httpGet(nginx.httpsUrl("hello.txt"), out, false), CURLE_PEER_FAILED_VERIFICATION);
  EXPECT_EQ(curl.HttpPost(nginx.httpsUrl("hello.txt"), "a=1", response, nullptr),
            CURLE_PEER_FAILED_VERIFICATION);
  // The fourth argument of HttpPost names a CA file for that call alone, which lets it succeed
  // without the static setting.
  EXPECT_EQ(curl.HttpPost(nginx.httpsUrl("hello.txt"), "a=1", response, nginx.caFile().c_str()),
            CURLE_OK);

  CLibcurlTool::setCaBundle(nginx.caFile());
  EXPECT_EQ(curl.httpGet(nginx.httpsUrl("hello.txt"), out, false), CURLE_OK);
  EXPECT_EQ(out, "hello over tls");
  // Cleared again so that later tests start without the test authority.
  CLibcurlTool::setCaBundle("");
}
#else
TEST(LibcurlToolTls, HttpsVerificationIsShownByTheLinuxBuild) {
  GTEST_SKIP() << "Wine's Schannel accepts untrusted test certificates and rejects a given "
                  "authority file, so certificate verification is tested in the Linux build";
}
#endif

}  // namespace
