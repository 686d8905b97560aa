// The cross-end check against an update-service stand-in in the test process: the request it
// sends, what it lists, what it leaves out, and checks started together.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/CDeployment.h"
#include "src/Common/CCrossEndCheck.h"
#include "src/Common/CRegionCheck.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "tests/support/TempDir.h"

namespace {

// The server's default reply: status 200 and three entries. Entry 22 is limited to CN and FR, and
// entry 23's launch name leads out of its folder, so in these tests entry 21 is always listed, 22
// only outside CN and FR, and 23 never.
const char* kTwoSubPrograms = R"({"status":200,"msg":"ok","data":[
  {"pid":21,"parent_pid":8740,"download":"https://dl.example.com/pkg/tool_a.exe","file_size":"100",
   "file_md5":"aa","launch_name":"ToolA.exe","install_dir":"ToolA","country_limit":""},
  {"pid":22,"parent_pid":8740,"download":"https://dl.example.com/pkg/tool_b.exe","file_size":"200",
   "file_md5":"bb","launch_name":"ToolB.exe","install_dir":"Tools\\ToolB","country_limit":"CN,FR"},
  {"pid":23,"parent_pid":8740,"download":"https://dl.example.com/pkg/tool_c.exe","file_size":"300",
   "file_md5":"cc","launch_name":"..\\..\\evil.exe","install_dir":"ToolC","country_limit":""}]})";

// The update service's check and a geolocation answer, on an OS-chosen loopback port.
class UpdateServiceStandIn {
public:
  // Both handlers are registered before the socket is bound, so a request arriving in the backlog
  // never meets a missing route.
  UpdateServiceStandIn() {
    // Each request is recorded before the delay, and the lock is released during the sleep, so
    // several checks in flight are all counted and none waits on the others' lock.
    server_.Get("/download/checkCross", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(req);
      }
      // Slow enough that checks started together are all waiting while the first is answered.
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
      // The reply is read after the delay, so it is whatever reply() last set.
      std::lock_guard lock(mutex_);
      res.set_content(reply_, "application/json");
    });
    // CRegionCheck in the fixture is given base(), so it asks this route on the same port and gets
    // only a countryCode field.
    server_.Get("/json/", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      res.set_content("{\"countryCode\":\"" + country_ + "\"}", "application/json");
    });
    // The OS picks a free port, so several of these servers in parallel test runs do not clash.
    // base() reads it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The socket listens once bound; connections wait in its backlog until the loop runs.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() ends only a loop that has begun: a test that sends nothing could stop it too early.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() must come first: the thread is blocked in listen_after_bind until the loop ends, so
  // join alone would never return.
  ~UpdateServiceStandIn() {
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void reply(const std::string& body) {
    std::lock_guard lock(mutex_);
    reply_ = body;
  }
  void country(const std::string& code) {
    std::lock_guard lock(mutex_);
    country_ = code;
  }
  std::vector<httplib::Request> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Atomic because the server's threads read it while a test may set it.
  std::atomic<int> delayMs{0};

private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::string reply_ = kTwoSubPrograms;
  // DE is in no entry's country_limit, so by default entries 21 and 22 are both listed.
  std::string country_ = "DE";
  std::vector<httplib::Request> requests_;
};

// Members are built in declaration order: service and config must exist before region, which takes
// service.base() and &config.
class CrossEndCheckTest : public ::testing::Test {
protected:
  // Every check made in one test fills the same list and uses the same region check, so repeated
  // or concurrent checks share their results.
  CCrossEndCheck check(const std::string& ownFileName, bool is64 = false) {
    return CCrossEndCheck({service.base(), ownFileName, work.path(), is64}, list, &region);
  }

  UpdateServiceStandIn service;
  TempDir work;
  SubProgramList list;
  CConfigure config;
  CRegionCheck region{&config, service.base()};
  // Starts true. A test reads true afterwards as "left alone" and false as "cleared by the check".
  std::atomic<bool> appendPackageName{true};
};

// The id is the text after the underscore, up to ".exe": "x7&k=1 2". It must reach the server as
// one parameter, with its &, = and blank encoded, which the absence of a "k" parameter shows. With
// is64 true the package_type is 2.
TEST_F(CrossEndCheckTest, AValidIdListsTheUsableSubProgramsOfThisCountry) {
  service.country("FR");
  check("OrvantaSetup_x7&k=1 2.exe", true).VerifyCrossEndId(true, appendPackageName);
  EXPECT_TRUE(appendPackageName);
  const auto sent = service.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].get_param_value("cross_end_id"), "x7&k=1 2");
  EXPECT_EQ(sent[0].get_param_value("package_type"), "2");
  EXPECT_FALSE(sent[0].has_param("k"));

  // Entry 22 is limited in FR, entry 23 would start a program outside its folder.
  const auto entries = list.snapshot();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].info.id, 21);
  EXPECT_FALSE(entries[0].info.downloaded);
  EXPECT_EQ(entries[0].info.fileSize, "100");
  EXPECT_EQ(entries[0].info.fileMd5, "aa");
  EXPECT_EQ(entries[0].info.launchName, "ToolA.exe");
  EXPECT_EQ(entries[0].info.installDir, "ToolA");
  EXPECT_EQ(entries[0].url, "https://dl.example.com/pkg/tool_a.exe");
  // The local path is the last segment of the download URL inside the work folder.
  EXPECT_EQ(entries[0].localPath, work.file("tool_a.exe"));
  EXPECT_EQ(entries[0].folder, "ToolA");
}

TEST_F(CrossEndCheckTest, ARefusedIdStillListsItsSubPrograms) {
  std::string refused = kTwoSubPrograms;
  // find("200") hits the status first, because it comes before entry 22's file_size, so only the
  // status becomes 404.
  service.reply(refused.replace(refused.find("200"), 3, "404"));
  check("Setup_bad.exe").VerifyCrossEndId(true, appendPackageName);
  EXPECT_FALSE(appendPackageName);
  EXPECT_EQ(service.requests()[0].get_param_value("package_type"), "1");
  EXPECT_EQ(list.size(), 2u);  // DE is not in entry 22's limit
}

// Without the toolkit flag nothing is sent and the flag stays set. Each of the names below lacks
// either a part after an underscore or the .exe ending: the flag is cleared and still no request
// is made.
TEST_F(CrossEndCheckTest, NoRequestWithoutToolkitOrIdentifier) {
  check("Setup_abc.exe").VerifyCrossEndId(false, appendPackageName);
  EXPECT_TRUE(appendPackageName);
  for (const char* name : {"Setup.exe", "Setup_abc", "Setup_v2.1_beta"}) {
    appendPackageName = true;
    check(name).VerifyCrossEndId(true, appendPackageName);
    EXPECT_FALSE(appendPackageName) << name;
  }
  EXPECT_TRUE(service.requests().empty());
  EXPECT_TRUE(list.empty());
}

// A status given as text, a pid given as text, HTML, and an empty body: each is ignored, so the
// flag stays true and nothing is listed. A 404 status, by contrast, clears the flag.
TEST_F(CrossEndCheckTest, AnUnusableReplyKeepsTheDefaults) {
  for (const char* body : {R"({"status":"200","data":[]})", R"({"status":200,"data":[{"pid":"21"}]})",
                           "<html>busy</html>", ""}) {
    service.reply(body);
    appendPackageName = true;
    check("Setup_abc.exe").VerifyCrossEndId(true, appendPackageName);
    EXPECT_TRUE(appendPackageName) << body;
    EXPECT_TRUE(list.empty()) << body;
  }
}

TEST_F(CrossEndCheckTest, ChecksStartedTogetherListTheSubProgramsOnce) {
  service.delayMs = 200;
  std::vector<std::thread> threads;
  // Atomics cannot be moved, so the vector is sized once and never grows. Each thread's reference
  // to its flag stays valid until the joins.
  std::vector<std::atomic<bool>> flags(4);
  for (auto& flag : flags) {
    flag = true;
    threads.emplace_back([this, &flag] { check("Setup_abc.exe").VerifyCrossEndId(true, flag); });
  }
  for (auto& t : threads) t.join();
  const auto entries = list.snapshot();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].info.id, 21);
  EXPECT_EQ(entries[1].info.id, 22);
  // With a 200 ms delay all four checks are waiting at once. Still only one request reaches the
  // server, and the entries appear only once.
  EXPECT_EQ(service.requests().size(), 1u);
  for (auto& flag : flags) EXPECT_TRUE(flag);
}

// "update" serves by default and "update_cn" when the flag is true. Once TestEnv=1 is written,
// "update_test_cn" wins even with the flag false. The const settings object was built before the
// file existed, so the file is read when ServiceBase asks.
TEST(CrossEndServiceBase, PicksTheHostBySettingAndSite) {
  const CDeployment deployment = CDeployment::fromXml(R"(<Deployment>
      <Service role="update" url="https://update.example.com"/>
      <Service role="update_cn" url="https://update.example.net"/>
      <Service role="update_test_cn" url="http://update-test.example.net"/></Deployment>)");
  TempDir dir;
  const LocalSettings settings(dir.path());
  EXPECT_EQ(CCrossEndCheck::ServiceBase(deployment, settings, false), "https://update.example.com");
  EXPECT_EQ(CCrossEndCheck::ServiceBase(deployment, settings, true), "https://update.example.net");
  ASSERT_TRUE(dir.write(LocalSettings::kFileName, "[Settings]\r\nTestEnv=1\r\n"));
  EXPECT_EQ(CCrossEndCheck::ServiceBase(deployment, settings, false), "http://update-test.example.net");
}

}  // namespace
