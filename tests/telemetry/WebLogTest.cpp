// The web log client against the telemetry stand-ins on loopback: identity, reports, GA4 hits,
// and a whole run of the event log delivering through it.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <regex>
#include <thread>

#include "platform/Registry.h"
#include "platform/SmallHttpGet.h"
#include "src/FuntionImpl/SystemFacts.h"
#include "src/SingleUserLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInClient.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestFileServer.h"
#include "tests/support/Watchdog.h"
#include "weblog/CurlHttpClient.h"
#include "weblog/UrlEncoding.h"
#include "weblog/WebLog.h"

namespace {

using platform::RegistryRoot;

// Parses the text with jsoncpp. A failure is recorded together with the text, and v is still
// returned, so the checks that follow fail on their own.
Json::Value parse(const std::string& text) {
  Json::Value v;
  Json::CharReaderBuilder b;
  std::unique_ptr<Json::CharReader> r(b.newCharReader());
  std::string errors;
  EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, &errors)) << text;
  return v;
}

// The hit target with its client identifier taken out: the identifier is the system volume's
// serial and the adapter address, both upper-case hexadecimal (either may be missing).
std::string withoutClientId(const std::string& target) {
  // Group 1 keeps "?cid=" or "&cid=", and group 2 is the value up to the next "&". A target
  // without cid comes back as it is. Otherwise the key stays and the value goes:
  // "/g/collect?v=2&cid=AB12&en=x" becomes "/g/collect?v=2&cid=&en=x".
  static const std::regex cid("([?&]cid=)([^&]*)");
  std::smatch m;
  if (!std::regex_search(target, m, cid)) return target;
  // The removed value may be empty but may hold only upper-case hexadecimal digits.
  EXPECT_TRUE(std::regex_match(m[2].str(), std::regex("[0-9A-F]*"))) << target;
  return m.prefix().str() + m[1].str() + m.suffix().str();
}

// A port on which nothing listens: bound and released by the OS-chosen-port rule is not
// possible without a server, so the test uses the stand-in's port + a path that fails instead
// where a transfer must fail; a refused connection comes from port 1 on loopback.
const char* kRefusedBase = "http://127.0.0.1:1";

class WebLogTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(standIn.available()) << "TELEMETRY_STANDIN_PORT_FILE names no running stand-in; run through ctest";
    ASSERT_TRUE(registry.active());
    standIn.reset();
  }
  WebLogSettings settings() const {
    WebLogSettings s;
    const std::string base = standIn.base();
    s.connectivityBase = base + "/connectivity";
    s.siteBase = s.collectorBase = s.testCollectorBase = s.ga4Base = s.gaCollectBase = s.ipGeoBase =
        s.ticketBase = base;
    s.workingDir = work.path();
    s.exeFolder = work.path();
    return s;
  }

  StandInClient standIn;
  platform::RegistryRedirect registry;
  TempDir work;
};

TEST_F(WebLogTest, FreshMachineGetsANewIdentityAndItsLocation) {
  WebLog log(settings());
  const char* guid = nullptr;
  const char* user = nullptr;
  EXPECT_EQ(0, log.InitIdentity(&guid, &user));
  ASSERT_TRUE(guid && user);
  EXPECT_TRUE(std::regex_match(guid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"))) << guid;
  EXPECT_STREQ("1001", user);
  EXPECT_EQ(guid, FuntionImpl::ReadRegText(RegistryRoot::LocalMachine, WebLog::kIdentityKey, "guid"));
  EXPECT_EQ("1001", FuntionImpl::ReadRegText(RegistryRoot::LocalMachine, WebLog::kIdentityKey, "user_id"));
  EXPECT_EQ(standIn.base(), log.serviceBaseUrl());
  EXPECT_EQ("Germany", log.country());
  EXPECT_EQ("Berlin", log.city());
  EXPECT_EQ("127.0.0.1", log.publicIp());
  EXPECT_EQ(0u, standIn.recorded("/QueryUser").size());  // nothing stored, nothing to ask
}

// The softwarelog reply becomes the service base only when it is a URL; its trailing CR LF is
// dropped. An HTML error page, text merely containing "http", and an empty reply all leave
// connectivityBase in place.
TEST_F(WebLogTest, ServiceBaseIsTakenOnlyFromAUrlReply) {
  struct Case {
    const char* reply;
    bool taken;
  } cases[] = {{"<html><body>502 Bad Gateway</body></html>", false},
               {"see http docs", false},
               {"", false},
               {"http://127.0.0.1:9/userlog\r\n", true}};
  for (const auto& c : cases) {
    standIn.reset();
    standIn.mode("softwarelog", c.reply);
    WebLog log(settings());
    log.InitIdentity(nullptr, nullptr);
    EXPECT_EQ(c.taken ? std::string("http://127.0.0.1:9/userlog") : settings().connectivityBase,
              log.serviceBaseUrl()) << c.reply;
  }
}

// A stored guid leads to exactly one /QueryUser request carrying it. A non-empty reply becomes the
// user and no /csv lookup is made. An empty reply gives 1001 and one /csv lookup. The stored
// user_id 555 is returned in neither case.
TEST_F(WebLogTest, StoredIdentityIsLookedUp) {
  const std::string stored = "0A1B2C3D-0000-1111-2222-333344445555";
  ASSERT_TRUE(FuntionImpl::WriteRegText(RegistryRoot::LocalMachine, WebLog::kIdentityKey, "guid", stored));
  ASSERT_TRUE(FuntionImpl::WriteRegText(RegistryRoot::LocalMachine, WebLog::kIdentityKey, "user_id", "555"));
  struct Case {
    const char* reply;
    const char* user;
    size_t ipLookups;
  } cases[] = {{"u-77", "u-77", 0}, {"", "1001", 1}};
  for (const auto& c : cases) {
    standIn.reset();
    standIn.mode("queryuser", c.reply);
    WebLog log(settings());
    const char* guid = nullptr;
    const char* user = nullptr;
    log.InitIdentity(&guid, &user);
    EXPECT_EQ(stored, guid);
    EXPECT_STREQ(c.user, user);
    auto asked = standIn.recorded("/QueryUser");
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("/QueryUser?guid=" + stored, asked[0]["target"].asString());
    EXPECT_EQ(c.ipLookups, standIn.recorded("/csv").size());
  }
}

// A 130-character guid is past the store's 129-character limit and reads back empty. So a fresh
// 36-character GUID is made, and no /QueryUser request is sent. A null user pointer is accepted.
TEST_F(WebLogTest, OverlongStoredIdentityCountsAsMissing) {
  const std::string tooLong(130, 'A');
  ASSERT_TRUE(FuntionImpl::WriteRegText(RegistryRoot::LocalMachine, WebLog::kIdentityKey, "guid", tooLong));
  ASSERT_TRUE(FuntionImpl::WriteRegText(RegistryRoot::LocalMachine, WebLog::kIdentityKey, "user_id", "555"));
  WebLog log(settings());
  const char* guid = nullptr;
  log.InitIdentity(&guid, nullptr);
  EXPECT_EQ(36u, std::string(guid).size());
  EXPECT_EQ(0u, standIn.recorded("/QueryUser").size());
}

// When every /csv reply starts with "fail", the lookup stops after exactly five requests, and
// country and IP stay empty.
TEST_F(WebLogTest, PublicIpLookupGivesUpAfterFiveReplies) {
  standIn.mode("csv", "fail,quota exceeded");
  WebLog log(settings());
  log.InitIdentity(nullptr, nullptr);
  EXPECT_EQ(5u, standIn.recorded("/csv").size());
  EXPECT_EQ("", log.country());
  EXPECT_EQ("", log.publicIp());
}

// The hit is POSTed with a JSON content type. The target gets "v=2&cid=" plus the client id in
// front of the fragment. The space becomes %20 and "/" becomes %2f, while "&" and "=" stay as
// separators.
TEST_F(WebLogTest, Ga4HitIsEncodedAndAnsweredBy204Only) {
  WebLog log(settings());
  EXPECT_EQ(0, log.SendGA4Hit("&ep.bm_label=a b/c&en=x"));
  auto hits = standIn.recorded("/g/collect");
  ASSERT_EQ(1u, hits.size());
  EXPECT_EQ("/g/collect?v=2&cid=&ep.bm_label=a%20b%2fc&en=x", withoutClientId(hits[0]["target"].asString()));
  EXPECT_EQ("POST", hits[0]["method"].asString());
  EXPECT_EQ("application/json; charset=utf-8", hits[0]["content_type"].asString());

  // Only a 204 answer gives 0. A 200 answer gives -1, an empty fragment gives -2, and a refused
  // connection gives -3.
  standIn.mode("ga4_status", "200");
  EXPECT_EQ(-1, log.SendGA4Hit("&en=x"));
  EXPECT_EQ(-2, log.SendGA4Hit(""));
  auto s = settings();
  s.ga4Base = kRefusedBase;
  EXPECT_EQ(-3, WebLog(s).SendGA4Hit("&en=x"));
}

TEST(UrlEncodingTest, FragmentKeepsOnlyItsSafeCharacters) {
  // Unreserved marks, "&" and "=" stay as they are. Every other byte becomes "%" plus lower-case
  // hexadecimal, so é's two bytes become %c3%a9.
  EXPECT_EQ("-_.!~*'()&=azAZ09%20%2f%3a%3f%23%25%2b%c3%a9%0a",
            percentEncodeFragment("-_.!~*'()&=azAZ09 /:?#%+\xc3\xa9\n"));
  // An escape already made by the event log is kept as it is, a lone "%" is not one.
  EXPECT_EQ("%26%3D%25%25zz%252", percentEncodeFragment("%26%3D%%zz%2"));
  // escapeFragmentValue encodes "&", "=" and "%" so a value cannot split the hit, but it keeps the
  // space. percentEncodeValue below also encodes "&" and "=".
  EXPECT_EQ("a%26tid%3dG%25x b", escapeFragmentValue("a&tid=G%x b"));
  EXPECT_EQ("a%26b%3dc", percentEncodeValue("a&b=c"));
}

// The report has the members actions, common and ts. The funnel's members go into common beside
// fixed ones: channel and mac empty, os "Win", and os_version as the web log OS name plus the
// architecture suffix. is_vip and is_login are null.
TEST_F(WebLogTest, FunnelReportCarriesTheCommonMembers) {
  WebLog log(settings());
  const std::string funnel = R"({"is_new":1,"brand":"PC","model":"PC","product":"Rec","product_version":"8",
      "email":"","phone":"","cross_end_id":"ab12","source_type":"downloader","tools_version":"2.5.0.1",
      "tools_lang":"de","kit_type":0,"pid":77,"actions":{"event_action":"Launch","func_step":1}})";
  EXPECT_EQ(0, log.SoftDataReport(funnel));
  auto posts = standIn.recorded("/collect");
  ASSERT_EQ(1u, posts.size());
  EXPECT_EQ("application/json; charset=utf-8", posts[0]["content_type"].asString());
  Json::Value report = parse(posts[0]["body"].asString());
  const std::vector<std::string> top = {"actions", "common", "ts"};
  // jsoncpp returns member names in sorted order, so the lists below are sorted and not in the
  // order the funnel text gives them.
  EXPECT_EQ(top, report.getMemberNames());
  const Json::Value& c = report["common"];
  const std::vector<std::string> members = {"brand", "channel", "cross_end_id", "email", "is_login",
      "is_new", "is_vip", "kit_type", "mac", "model", "os", "os_version", "phone", "pid", "product",
      "product_version", "session_id", "source_type", "tools_lang", "tools_version", "uid"};
  EXPECT_EQ(members, c.getMemberNames());
  EXPECT_EQ(77, c["pid"].asInt());
  EXPECT_EQ("", c["channel"].asString());
  EXPECT_EQ("", c["mac"].asString());
  EXPECT_EQ("Win", c["os"].asString());
  EXPECT_EQ(FuntionImpl::GetWebLogOsName() + FuntionImpl::GetArchSuffix(), c["os_version"].asString());
  EXPECT_TRUE(c["is_vip"].isNull());
  EXPECT_TRUE(c["is_login"].isNull());
  EXPECT_EQ("ab12", c["cross_end_id"].asString());
  EXPECT_EQ(0, c["kit_type"].asInt());
  // The session id is 12 upper-case, 4 lower-case and 16 upper-case hexadecimal digits. It is the
  // same value as WebLog::sessionId.
  EXPECT_TRUE(std::regex_match(c["session_id"].asString(), std::regex("[0-9A-F]{12}[0-9a-f]{4}[0-9A-F]{16}")));
  EXPECT_EQ(WebLog::sessionId(), c["session_id"].asString());
  EXPECT_EQ(log.reportUid(), c["uid"].asString());
  // The uid is either empty or 32 lower-case hexadecimal digits.
  EXPECT_TRUE(c["uid"].asString().empty() || std::regex_match(c["uid"].asString(), std::regex("[0-9a-f]{32}")));
  EXPECT_EQ("Launch", report["actions"]["event_action"].asString());
  EXPECT_TRUE(report["ts"].isIntegral());
}

// Each bad input still sends exactly one report and returns 0: empty text, non-JSON, an array, a
// cut-off object, a bare string, and 5000 unclosed brackets. The report has pid 0, an empty
// product, and null source_type and actions.
TEST_F(WebLogTest, UnparsableFunnelStillReportsDefaults) {
  WebLog log(settings());
  const std::string texts[] = {"", "not json", "[1,2,3]", "{\"pid\":", "\"text\"",
                               "{\"actions\":" + std::string(5000, '[')};
  for (const std::string& text : texts) {
    standIn.reset();
    EXPECT_EQ(0, log.SoftDataReport(text)) << text;
    auto posts = standIn.recorded("/collect");
    ASSERT_EQ(1u, posts.size()) << text;
    Json::Value report = parse(posts[0]["body"].asString());
    EXPECT_EQ(0, report["common"]["pid"].asInt());
    EXPECT_EQ("", report["common"]["product"].asString());
    EXPECT_TRUE(report["common"]["source_type"].isNull());
    EXPECT_TRUE(report["actions"].isNull());
  }
}

// The result is the HTTP status minus 200, so 500 gives 300 and 200 gives 0. A failed transfer
// gives the libcurl code instead: 7 for a refused connection.
TEST_F(WebLogTest, ReportResultIsStatusMinus200OrTheTransferError) {
  WebLog log(settings());
  standIn.mode("collector_status", "500");
  EXPECT_EQ(300, log.SoftDataReport("{}"));
  auto s = settings();
  s.collectorBase = kRefusedBase;
  EXPECT_EQ(7, WebLog(s).SoftDataReport("{}"));  // could not connect
}

// An empty file named "test" in the working folder sends the report to /collector instead of
// /collect.
TEST_F(WebLogTest, TestFileSwitchesToTheTestCollector) {
  ASSERT_TRUE(work.write("test", ""));
  WebLog log(settings());
  EXPECT_EQ(0, log.SoftDataReport("{}"));
  EXPECT_EQ(1u, standIn.recorded("/collector").size());
  EXPECT_EQ(0u, standIn.recorded("/collect").size());
}

TEST_F(WebLogTest, ProxyFileRoutesTheReport) {
  // The stand-in is also an HTTP server that answers a proxied request for its own paths: the
  // request arrives with an absolute URL as its target.
  ASSERT_TRUE(work.write("proxy.txt", standIn.base() + "  ignored words\n"));
  auto s = settings();
  s.collectorBase = "http://127.0.0.2:1";  // unreachable unless the proxy is used
  WebLog log(s);
  EXPECT_EQ(0, log.SoftDataReport("{}"));
  auto posts = standIn.recorded("/collect");
  ASSERT_EQ(1u, posts.size());
  EXPECT_TRUE(posts[0]["proxied"].asBool());
  EXPECT_EQ("http://127.0.0.2:1/collect", posts[0]["target"].asString());
}

// Two threads share one client, each making five requests and reading the reply afterwards. Each
// thread sees its own last body and code: the base URL from softwarelog.txt and "ok" from
// QueryTools.
TEST_F(WebLogTest, RepliesAreKeptPerThread) {
  CurlHttpClient client({});
  std::string bodies[2];
  long codes[2] = {};
  std::thread threads[2];
  const std::string paths[2] = {"/downloads/service/softwarelog.txt", "/QueryTools"};
  for (int i = 0; i < 2; ++i)
    threads[i] = std::thread([&, i] {
      for (int round = 0; round < 5; ++round) {
        client.Get(standIn.base() + paths[i], "");
        bodies[i] = client.ResponseBody();
        codes[i] = client.ResponseCode();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(standIn.base(), bodies[0]);
  EXPECT_EQ("ok", bodies[1]);
  EXPECT_EQ(200, codes[0]);
  EXPECT_EQ(200, codes[1]);
}

// With an existing errorLogFolder, a failed Post writes one timestamped line with its libcurl code
// to a file named ".log" in that folder. The file is read back up to 4096 bytes, and the pattern
// requires exactly that one line.
TEST_F(WebLogTest, FailuresGoToTheErrorLogWhenItsFolderExists) {
  ASSERT_TRUE(platform::createFolders(work.file("Logs")));
  CurlHttpClient::Options o;
  o.errorLogFolder = work.file("Logs");
  CurlHttpClient client(o);
  EXPECT_EQ(7, client.Post(std::string(kRefusedBase) + "/x", "", "{}"));
  auto text = platform::readFile(platform::joinPath(work.file("Logs"), ".log"), 4096).value_or("");
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[\d+/\d+/\d+-\d+:\d+:\d+\] Failed to perform request \[7\]\n)"))) << text;
}

// A server that sends its reply one byte a second (an hour's worth): only a limit on the whole
// request ends such a request.
class SlowReplyTest : public ::testing::Test {
protected:
  // The slow file is 3600 bytes; slowUrl's rate=1 serves it one byte a second.
  void SetUp() override {
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(server.put("quick", "quick reply"));
    ASSERT_TRUE(server.put("slow", std::string(3600, 's')));
  }
  std::string slowUrl() const { return server.url("slow", "rate=1"); }

  TestFileServer server;
};

// With a 2000 ms total limit, the quick cases succeed and the slow ones end in
// CURLE_OPERATION_TIMEDOUT. After each failure the code is 0 and the body empty, so an earlier
// reply does not linger. The watchdog bounds the run.
TEST_F(SlowReplyTest, ReportRequestsEndAtTheirTotalLimitAndLeaveNoStaleReply) {
  Watchdog watchdog("a report request to a trickling server", std::chrono::minutes(5));
  // libcurl refuses option texts longer than it takes: such a proxy text makes a configuration
  // step fail, after which the request goes on without the remaining configuration.
  const std::string refusedProxy(8 * 1000 * 1000 + 1, 'p');
  struct Case {
    const char* name;
    std::string url;
    std::string proxy;
    int rc;
    long status;
    std::string body;
  } cases[] = {
      {"quick", server.url("quick"), "", CURLE_OK, 200, "quick reply"},
      {"quick, failed configuration step", server.url("quick"), refusedProxy, CURLE_OK, 200, "quick reply"},
      {"refused after a reply", std::string(kRefusedBase) + "/x", "", CURLE_COULDNT_CONNECT, 0, ""},
      {"quick again", server.url("quick"), "", CURLE_OK, 200, "quick reply"},
      {"slow", slowUrl(), "", CURLE_OPERATION_TIMEDOUT, 0, ""},
      {"slow, failed configuration step", slowUrl(), refusedProxy, CURLE_OPERATION_TIMEDOUT, 0, ""},
  };
  CurlHttpClient::Options options;
  options.totalTimeoutMs = 2000;
  CurlHttpClient client(options);
  for (const auto& c : cases) {
    // The proxy is set on every case, so the over-long text of one case is replaced by "" in the
    // next.
    client.SetProxy(c.proxy);
    EXPECT_EQ(c.rc, client.Get(c.url, "")) << c.name;
    EXPECT_EQ(c.status, client.ResponseCode()) << c.name;
    EXPECT_EQ(c.body, client.ResponseBody()) << c.name;
  }
}

// smallHttpGet gives up on the trickling file with -1 and an empty reply. A quick request
// afterwards still succeeds with 0.
TEST_F(SlowReplyTest, SmallGetEndsAtItsTotalLimit) {
  Watchdog watchdog("a small GET from a trickling server", std::chrono::minutes(2));
  std::string reply;
  EXPECT_EQ(-1, platform::smallHttpGet(slowUrl(), reply, ""));
  EXPECT_EQ("", reply);
  EXPECT_EQ(0, platform::smallHttpGet(server.url("quick"), reply, ""));
  EXPECT_EQ("quick reply", reply);
}

// InitIdentity runs first because the AddUserLog query carries its location: Germany, Berlin and
// 127.0.0.1. Operation and product are padded to eight digits.
TEST_F(WebLogTest, UserLogServicesGetTheirQueries) {
  WebLog log(settings());
  log.InitIdentity(nullptr, nullptr);
  UserLogEntry e;
  e.user = "1001";
  e.operation = 1;
  e.product = 42;
  EXPECT_EQ(0, log.SendUserLog(e));
  auto sent = standIn.recorded("/AddUserLog");
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(0u, sent[0]["target"].asString().find("/AddUserLog?USER_ID=1001&OPERATION=00000001&PRODUCT=00000042&LOCATION=Germany&CITY=Berlin&ADDRESS=127.0.0.1&"));
  std::string reply;
  EXPECT_EQ(0, log.QueryDownloader(1, 2, 3, &reply));
  EXPECT_EQ("ok", reply);
  EXPECT_EQ("/QueryDownloader?LanguageId=1&SoftWareID=2&SiteID=3", standIn.recorded("/QueryDownloader")[0]["target"].asString());
  // The feedback form encodes "@" as %40 and the space as %20. The GA collect call POSTs a v=1
  // event body.
  EXPECT_EQ(0, log.SubmitFeedback({"7", "a@b.c", "x & y", "", "1.0", "s"}));
  EXPECT_EQ("product_id=7&useremail=a%40b.c&content=x%20%26%20y&log_id=&version=1.0&subject=s",
            standIn.recorded("/api/v1/ticket/feedback")[0]["body"].asString());
  EXPECT_EQ(0, log.SendGACollect("UA-1", "cid", "c", "a", "l", "n", "v"));
  EXPECT_EQ("v=1&tid=UA-1&cid=cid&t=event&ec=c&ea=a&el=l&an=n&av=v",
            standIn.recorded("/collect")[0]["body"].asString());
}

// The event log delivering through the real client: the whole path a record takes.
class EventLogDeliveryTest : public WebLogTest {
protected:
  std::unique_ptr<CSingleUserLog> eventLog() { return eventLog(settings()); }
  std::unique_ptr<CSingleUserLog> eventLog(const WebLogSettings& s) {
    UserLogFacts f;
    f.exePath = work.file("Setup_ab12.exe");
    f.toolsVersion = "2.5.0.1";
    f.osName = "Windows 10";
    f.uiLocaleName = "Chinese_PRC";
    f.settingsFolder = work.path();
    f.today = [] { return LocalDate{2026, 12, 13}; };
    return std::make_unique<CSingleUserLog>(f, std::make_shared<WebLogAdapter>(s));
  }
  // Forwards the three destination calls to a WebLog the adapter holds, calling InitIdentity
  // without output pointers.
  struct WebLogAdapter : IUserLogDestination {
    explicit WebLogAdapter(WebLogSettings s) : log(std::move(s)) {}
    int InitIdentity() override { return log.InitIdentity(nullptr, nullptr); }
    int SendGA4Hit(const std::string& f) override { return log.SendGA4Hit(f); }
    int SoftDataReport(const std::string& j) override { return log.SoftDataReport(j); }
    WebLog log;
  };
};

TEST_F(EventLogDeliveryTest, EveryQueuedRecordArrives) {
  auto log = eventLog();
  log->InitUserLog(2, "Recorder", "https://dl.example/pkg_bing_1.exe", false, work.path(), 99, nullptr);
  log->AddUserLog("Download", "1.Launch", "", false);
  log->AddUserLog("Other", "FlowError", "DL019", false);
  log->AddUserLog_funnel("CoreFuncEvent", "BeforeDownload", 1, "Download", "Launch", "null", false, false);
  log->WaitThreadForExit();

  auto hits = standIn.recorded("/g/collect");
  ASSERT_EQ(2u, hits.size());
  // Site 2 and the URL's "_bing_" give cd2 PPC and cd3 Bing. The locale Chinese_PRC is split into
  // cd5 PRC and cd6 Chinese.
  EXPECT_EQ("/g/collect?v=2&cid=&tid=G-Q4HKZ81MWD&ep.bm_productname=Downloader&ep.bm_productversion=2.5.0.1"
                     "&ep.bm_category=Download&ep.bm_action=1.Launch&ep.bm_label=&en=1.Launch"
                     "&ep.cd1=2.5.0.1&ep.cd2=PPC&ep.cd3=Bing&ep.cd4=Recorder&ep.cd5=PRC&ep.cd6=Chinese"
                     "&ep.cd7=Windows%2010%2032bit&ep.cd8=1",
            withoutClientId(hits[0]["target"].asString()));
  auto reports = standIn.recorded("/collect");
  ASSERT_EQ(3u, reports.size());
  std::vector<std::string> actions;
  for (const auto& r : reports) actions.push_back(parse(r["body"].asString())["actions"]["event_action"].asString());
  // The report order is CoreFuncStart, then DL019 from the FlowError record, then Launch from the
  // funnel.
  EXPECT_EQ((std::vector<std::string>{"CoreFuncStart", "DL019", "Launch"}), actions);
  // The pid 99 given to InitUserLog reaches the funnel report's common.pid.
  EXPECT_EQ(99, parse(reports[2]["body"].asString())["common"]["pid"].asInt());
}

TEST_F(EventLogDeliveryTest, OutsideValuesCannotAddHitParameters) {
  // A label may come from a download server's headers; whatever it holds arrives as that one
  // value, and the hit keeps its own parameters.
  const std::string labels[] = {"HIT&tid=G-OTHER", "a=b&en=x", "50%", "x%26y", "%zz%", "a b/c"};
  auto log = eventLog();
  for (const auto& label : labels) log->AddUserLog("Download", "CdnLabel", label.c_str(), false);
  log->WaitThreadForExit();
  auto hits = standIn.recorded("/g/collect");
  ASSERT_EQ(std::size(labels), hits.size());
  // params maps each parameter name to the list of its values. tid, ep.bm_label and en must each
  // appear once, with their own value.
  for (Json::ArrayIndex i = 0; i < hits.size(); ++i) {
    const Json::Value& params = hits[i]["params"];
    ASSERT_EQ(1u, params["tid"].size()) << hits[i]["target"].asString();
    EXPECT_EQ("G-Q4HKZ81MWD", params["tid"][0].asString());
    ASSERT_EQ(1u, params["ep.bm_label"].size()) << hits[i]["target"].asString();
    EXPECT_EQ(labels[i], params["ep.bm_label"][0].asString());
    ASSERT_EQ(1u, params["en"].size()) << hits[i]["target"].asString();
    EXPECT_EQ("CdnLabel", params["en"][0].asString());
  }
}

// Against 503 answers, each record is sent four times. The GA4 hit returns -1 because the answer
// is not 204, and the report returns 303, which is 503 - 200. The shown retry-is-max message is
// expected twice for each queue.
TEST_F(EventLogDeliveryTest, RefusingCollectorsGetEachRecordFourTimes) {
  LogCapture capture;
  standIn.mode("ga4_status", "503");
  standIn.mode("collector_status", "503");
  auto log = eventLog();
  log->AddUserLog("Other", "PackageSize", "1.00MB", false);
  log->AddUserLog_funnel("CoreFuncEvent", "Md5Check", 1, "Download", "Md5CheckStart", "null", false, false);
  log->WaitThreadForExit();
  EXPECT_EQ(4u, standIn.recorded("/g/collect").size());
  EXPECT_EQ(4u, standIn.recorded("/collect").size());
  auto messages = capture.messages();
  EXPECT_EQ(2, std::count(messages.begin(), messages.end(),
                          "send ga4 fail in ga4 queue, retry is max, retcode = -1, Other###PackageSize"));
  EXPECT_EQ(2, std::count(messages.begin(), messages.end(),
                          "send funnel fail in funnel queue, retry is max, retcode = 303, ###"));
}

TEST_F(EventLogDeliveryTest, ExitEndsWhileTheCollectorTrickles) {
  TestFileServer slow;
  ASSERT_TRUE(slow.ok());
  ASSERT_TRUE(slow.put("slow", std::string(3600, 's')));
  auto s = settings();
  // The fault server reads its faults from the query; the hit's own path and query follow it.
  s.ga4Base = slow.url("slow", "rate=1&to=");
  // A 1000 ms request limit bounds each attempt against the trickling GA4 base. WaitThreadForExit
  // returns true, and the attempts end with -3, a failed transfer.
  s.requestTimeoutMs = 1000;
  LogCapture capture;
  Watchdog watchdog("the event log's exit", std::chrono::minutes(5));
  auto log = eventLog(s);
  log->AddUserLog("Other", "PackageSize", "1.00MB", false);
  EXPECT_TRUE(log->WaitThreadForExit());
  log.reset();
  auto messages = capture.messages();
  EXPECT_EQ(2, std::count(messages.begin(), messages.end(),
                          "send ga4 fail in ga4 queue, retry is max, retcode = -3, Other###PackageSize"));
}

}  // namespace
