// TLS peer and host verification of the web log client's requests, against an HTTPS server on
// loopback whose certificate comes from a test authority made with the openssl command.
#include <httplib.h>
#include <gtest/gtest.h>
#include <curl/curl.h>

#include <cstdlib>
#include <chrono>
#include <thread>

#include "platform/SmallHttpGet.h"
#include "src/CLibcurlTool.h"
#include "tests/support/TempDir.h"
#include "weblog/CurlHttpClient.h"

namespace {

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

class TlsVerificationTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string d = dir.path();
    // The second name is the same host written as an address the loopback rule does not name:
    // it stands in for a real host, which a test authority must never vouch for.
    ASSERT_TRUE(dir.write("san.ext", "subjectAltName=IP:127.0.0.1,IP:::ffff:127.0.0.1\n"));
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    ASSERT_TRUE(run("openssl req -x509" + ec + " -keyout " + d + "/ca.key -out " + d +
                    "/ca.pem -days 2 -subj /CN=Installer-Test-CA"));
    ASSERT_TRUE(run("openssl req" + ec + " -keyout " + d + "/server.key -out " + d +
                    "/server.csr -subj /CN=127.0.0.1"));
    ASSERT_TRUE(run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
                    "/ca.key -CAcreateserial -out " + d + "/server.pem -days 2 -extfile " + d + "/san.ext"));
    server = std::make_unique<httplib::SSLServer>(dir.file("server.pem").c_str(), dir.file("server.key").c_str());
    ASSERT_TRUE(server->is_valid());
    server->Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    port = server->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // The socket listens once bound; connections wait in its backlog until the loop runs.
    thread = std::thread([this] { server->listen_after_bind(); });
    // stop() ends only a loop that has begun: a test that sends nothing could stop it too early.
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    if (server) server->stop();
    if (thread.joinable()) thread.join();
  }
  static constexpr const char* kUnnamedLoopback = "[::ffff:127.0.0.1]";
  std::string url(const char* host = "127.0.0.1") const {
    return "https://" + std::string(host) + ":" + std::to_string(port) + "/hello";
  }

  TempDir dir;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = 0;
};

TEST_F(TlsVerificationTest, ReportClientTrustsOnlyTheGivenAuthority) {
  CurlHttpClient::Options trusting;
  trusting.caBundle = dir.file("ca.pem");
  CurlHttpClient good(trusting);
  EXPECT_EQ(CURLE_OK, good.Get(url(), ""));
  EXPECT_EQ(200, good.ResponseCode());
  EXPECT_EQ("hi", good.ResponseBody());

  CurlHttpClient plain({});
  EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, plain.Get(url(), ""));
  // The certificate names 127.0.0.1 only: another name for the same host is refused.
  EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, good.Get(url("localhost"), ""));
}

TEST_F(TlsVerificationTest, InstallerClientTrustsTheTestAuthorityForLoopbackUrlsOnly) {
  struct Restore {
    ~Restore() { CLibcurlTool::setCaBundle(""); }
  } restore;
  CLibcurlTool::setCaBundle(dir.file("ca.pem"));
  CLibcurlTool tool;
  std::string out;
  EXPECT_EQ(CURLE_OK, tool.httpGet(url(), out, false));
  EXPECT_EQ("hi", out);
  EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, tool.httpGet(url(kUnnamedLoopback), out, false));
  long code = 0;
  EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, tool.httpHead(url(kUnnamedLoopback), out, code));
  CLibcurlTool::setCaBundle("");
  EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, tool.httpGet(url(), out, false));
}

TEST_F(TlsVerificationTest, SmallGetTrustsOnlyTheGivenAuthority) {
  std::string reply;
  EXPECT_EQ(0, platform::smallHttpGet(url(), reply, dir.file("ca.pem")));
  EXPECT_EQ("hi", reply);
  reply.clear();
  EXPECT_EQ(-1, platform::smallHttpGet(url(), reply, ""));
  EXPECT_EQ(-1, platform::smallHttpGet(url("localhost"), reply, dir.file("ca.pem")));
  EXPECT_EQ("", reply);
}

}  // namespace
