// The downloader-info query of the configuration record against the update-service stand-in on
// loopback: what a reply puts into the record, what bad replies and refused values leave in
// it, the hosts by role, and the asynchronous query that the install worker overtakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/CDeployment.h"
#include "src/CConfigure/CUpdateService.h"
#include "src/CMd5.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "src/SingleUserLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDestination.h"
#include "tests/support/StandInClient.h"
#include "tests/support/TempDir.h"

namespace {

const char* kPackageName = "OrvantaScreenRecorder_setup.exe";

// Returns the hex digest as CMd5 spells it. Tests compare it with record.Md5 as exact strings, so
// the reply's Md5 has to be spelled the same way.
std::string md5Of(const std::string& data) {
  CMd5 md5;
  md5.update(data.data(), data.size());
  return md5.hexDigest();
}

// The event log's records of this process go to a recorder; the sender ends before exit.
class EventLogDrain : public ::testing::Environment {
public:
  // existingInstance can return null when no test created the log, and then there is nothing to
  // wait for.
  void TearDown() override {
    if (auto* log = CSingleUserLog::existingInstance()) log->WaitThreadForExit();
  }
};
// Registering the environment at static initialisation puts it in place before any test runs.
// gtest owns and deletes the object, and the pointer exists only to force the call.
const auto* g_drain = ::testing::AddGlobalTestEnvironment(new EventLogDrain);

// Matches whole captured lines, not substrings, so the leading space in the expected texts is part
// of the message.
bool logged(const LogCapture& log, const std::string& line) {
  auto m = log.messages();
  return std::find(m.begin(), m.end(), line) != m.end();
}

class DownloaderInfoTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(standIn.available())
        << "TELEMETRY_STANDIN_PORT_FILE names no running stand-in; run through ctest";
    ASSERT_FALSE(standIn.filesDir().empty()) << "STANDIN_FILES_DIR is not set; run through ctest";
    standIn.reset();
    events = std::make_shared<RecordingDestination>();
    // A new recorder for each test means eventArrives only sees hits sent after this point.
    CSingleUserLog::UseDestination(events);
    // The demo product's package, which the reply describes by its MD5 and size.
    package = std::string(300001, '\0');
    // A non-constant byte pattern of 300001 bytes, so MD5 and size really describe this file. For
    // example, i = 1 gives 7919 >> 3 = 989, which becomes the byte 221 after truncation to char.
    for (std::size_t i = 0; i < package.size(); ++i)
      package[i] = static_cast<char>((i * 7919) >> 3);
    // The file must exist before the query, because the reply's Md5 and Filesize are checked
    // against exactly these bytes.
    ASSERT_TRUE(platform::writeFileAtomic(
        platform::joinPath(standIn.filesDir(), kPackageName), package));
    packageUrl = standIn.base() + "/files/" + kPackageName;
    // The update hosts of the packaged deployment, pointed at the stand-in by [Hosts].
    ASSERT_TRUE(settings.write(LocalSettings::kFileName, "[Hosts]\r\nupdate=" + standIn.base() +
                                                             "\r\n"));
    // Builds the service from the settings file written just above.
    // TheHostFollowsTestEnvAndChinaSites calls this again after each rewrite of the file, so the
    // order of write and call matters.
    useService(false);
    // Downloader_id, Site_id and Language_id make up the query string (SoftWareID=512, SiteID=412,
    // LanguageId=1033). The remaining fields are marker values that tests check are either
    // replaced or kept.
    record.Downloader_id = 512;
    record.Site_id = 412;
    record.Language_id = 1033;
    record.Software_name = "Earlier Name";
    record.Software_version = "0.9";
    record.Process_name = "Earlier.exe";
    record.Md5 = "earlier";
  }
  // With true, the query gains "&package_type=2", as On64BitWindowsTheQueryAsksForThe64BitPackage
  // checks.
  void useService(bool is64BitWindows) {
    record.useUpdateService(CUpdateService::fromDeployment(
        CDeployment::ofThisProcess(), LocalSettings(settings.path()), is64BitWindows));
  }
  // The synchronous query as the install worker makes it.
  int queryAndParse() {
    // The fetch result is ignored, so after a failed fetch the parse runs on whatever element was
    // kept before. The argument true produces the "Sync" log line, and false the "Async" one.
    record.getDownloadInfoXml(true);
    return record.parseDownloadInfoXml();
  }
  // Whether a hit sent after this test's start carries every part (the sender thread delivers
  // them in the background; it is given up to a minute).
  bool eventArrives(std::initializer_list<std::string> parts) const {
    // 1200 polls of 50 ms each give the 60-second limit. Each part is a substring match, so parts
    // end in "&" to avoid matching a longer value with the same prefix.
    for (int i = 0; i < 1200; ++i) {
      auto hits = events->ga4();
      if (std::any_of(hits.begin(), hits.end(), [&](const std::string& h) {
            return std::all_of(parts.begin(), parts.end(), [&](const std::string& p) {
              return h.find(p) != std::string::npos;
            });
          }))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  StandInClient standIn;
  std::shared_ptr<RecordingDestination> events;
  TempDir settings;
  std::string package;
  std::string packageUrl;
  // A fresh record per test, because gtest builds a new fixture object for every test.
  CConfigure record;
};

TEST_F(DownloaderInfoTest, AReplyFillsTheProductFieldsOfTheRecord) {
  LogCapture log;
  // 1 means a Downloader element was found and kept. parseDownloadInfoXml then applies it.
  EXPECT_EQ(1, record.getDownloadInfoXml(true));
  EXPECT_EQ(1, record.parseDownloadInfoXml());

  // loadState 2 with loadSource 1 is the pair every successful parse leaves. A record that never
  // parsed has 1 and 0.
  EXPECT_EQ(record.loadState, 2);
  EXPECT_EQ(record.loadSource, 1);
  EXPECT_EQ(record.Md5, md5Of(package));
  EXPECT_EQ(record.Filesize, static_cast<std::int64_t>(package.size()));
  EXPECT_EQ(record.Software_version, "1.0.0.0");
  EXPECT_EQ(record.Software_name, "Orvanta Screen Recorder");
  EXPECT_EQ(record.Process_name, "OrvantaScreenRecorder.exe");
  EXPECT_EQ(record.Download_url, packageUrl);
  EXPECT_EQ(record.Extra_download_url, packageUrl);
  // Download_url comes first, then Extra_download_url.
  EXPECT_EQ(record.directUrls, (std::vector<std::string>{packageUrl, packageUrl}));
  EXPECT_EQ(record.Downloader_id, 512);  // not in the reply: kept
  // Only the element is kept, not the text around it.
  const auto kept = record.getReplyXml();
  ASSERT_TRUE(kept);
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(kept->rfind("<Downloader>", 0), 0u);
  // The distance from the last closing tag to the end equals the tag's length only when nothing
  // follows the tag.
  EXPECT_EQ(kept->size() - kept->rfind("</Downloader>"), std::string("</Downloader>").size());

  // The parameters appear in this order: language, then downloader id, then site id.
  const std::string query = "/queryDownloader?LanguageId=1033&SoftWareID=512&SiteID=412";
  EXPECT_EQ(record.getQueryUrl(), standIn.base() + query);
  const auto requests = standIn.recorded("/queryDownloader");
  // A synchronous query makes exactly one request to the service.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["target"].asString(), query);
  EXPECT_TRUE(logged(log, " GetDownloaderInfo(Sync)..."));
  EXPECT_TRUE(logged(log, " getDownloadInfoXml: LanguageId=1033&SoftWareID=512&SiteID=412"));
  const auto m = log.messages();
  EXPECT_TRUE(std::any_of(m.begin(), m.end(), [](const std::string& line) {
    // Site 412 without TestEnv is the "com" host. Only the prefix is matched, since the length
    // varies with the reply.
    return line.rfind(" GetDownloaderInfo(Sync, com) return 0, len=", 0) == 0;
  }));
  EXPECT_TRUE(eventArrives({"ep.bm_category=Other&", "ep.bm_action=SyncGetCbsTime&"}));

  // A second reply lists its URLs a second time.
  EXPECT_EQ(1, queryAndParse());
  EXPECT_EQ(record.directUrls.size(), 4u);
}

TEST_F(DownloaderInfoTest, On64BitWindowsTheQueryAsksForThe64BitPackage) {
  useService(true);
  record.getDownloadInfoXml(true);
  EXPECT_EQ(record.getQueryUrl(), standIn.base() +
                                      "/queryDownloader?LanguageId=1033&SoftWareID=512&SiteID=412"
                                      "&package_type=2");
  const auto requests = standIn.recorded("/queryDownloader");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["params"]["package_type"][0].asString(), "2");
}

TEST_F(DownloaderInfoTest, TheHostFollowsTestEnvAndChinaSites) {
  // Three loopback hosts tell the roles apart; only the first one has the stand-in behind it.
  const std::string port = standIn.base().substr(standIn.base().rfind(':'));
  struct Case {
    bool testEnv;
    int siteId;
    std::string host;
    std::string label;
  } cases[] = {
      {false, 412, "http://127.0.0.1" + port, "com"},
      {false, 93, "http://127.0.0.2" + port, "cn"},
      {true, 93, "http://127.0.0.3" + port, "cn"},
      {true, 412, "http://127.0.0.3" + port, "cn"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(settings.write(LocalSettings::kFileName,
                               std::string("[Settings]\r\nTestEnv=") + (c.testEnv ? "1" : "0") +
                                   "\r\n[Hosts]\r\nupdate=http://127.0.0.1" + port +
                                   "\r\nupdate_cn=http://127.0.0.2" + port +
                                   "\r\nupdate_test=http://127.0.0.3" + port + "\r\n"));
    useService(false);
    record.Site_id = c.siteId;
    // A capture per case keeps one case's log lines from satisfying the next case.
    LogCapture log;
    record.getDownloadInfoXml(false);
    const std::string what = c.host + " site " + std::to_string(c.siteId);
    EXPECT_EQ(record.getQueryUrl(), c.host + "/queryDownloader?LanguageId=1033&SoftWareID=512" +
                                        "&SiteID=" + std::to_string(c.siteId))
        << what;
    const auto m = log.messages();
    EXPECT_TRUE(std::any_of(m.begin(), m.end(), [&](const std::string& line) {
      return line.rfind(" GetDownloaderInfo(Async, " + c.label + ") return ", 0) == 0;
    })) << what;
  }
}

TEST_F(DownloaderInfoTest, BadRepliesGiveTheirDocumentedResultAndKeepEarlierValues) {
  struct Case {
    const char* mode;
    // none and unclosed return 0 and keep the earlier element, so parsing gives 1 again and
    // appends that element's two URLs once more. broken returns 1, replaces the element, fails to
    // parse, and drops loadState to 1, yet it leaves Md5 and Filesize as they were.
    int kept;        // getDownloadInfoXml's answer
    int parsed;      // parseDownloadInfoXml's answer on the element kept then
    int loadState;
  } cases[] = {
      {"none", 0, 1, 2},      // no element: the earlier one is parsed again
      {"unclosed", 0, 1, 2},  // no closing tag: the same
      {"broken", 1, 0, 1},    // a malformed element replaces the kept one and fails
  };
  for (const auto& c : cases) {
    // A record that never parsed, to show the failures with no earlier element to fall back on.
    CConfigure fresh;
    fresh.useUpdateService(CUpdateService(standIn.base(), "", "", false, false));
    standIn.mode("downloader", c.mode);
    // Without an earlier element nothing is loaded.
    EXPECT_EQ(fresh.getDownloadInfoXml(true), c.kept) << c.mode;
    // With nothing kept, even a kept-but-broken element fails, so all three modes parse as 0.
    EXPECT_EQ(fresh.parseDownloadInfoXml(), 0) << c.mode;
    EXPECT_EQ(fresh.loadState, 1) << c.mode;
    EXPECT_EQ(fresh.loadSource, 0) << c.mode;

    // Back to the default reply so the record first keeps a good element.
    standIn.reset();
    ASSERT_EQ(1, queryAndParse()) << c.mode;
    const std::string earlierMd5 = record.Md5;
    const auto earlierUrls = record.directUrls.size();
    standIn.mode("downloader", c.mode);
    EXPECT_EQ(record.getDownloadInfoXml(true), c.kept) << c.mode;
    EXPECT_EQ(record.parseDownloadInfoXml(), c.parsed) << c.mode;
    EXPECT_EQ(record.loadState, c.loadState) << c.mode;
    EXPECT_EQ(record.loadSource, 1) << c.mode;
    EXPECT_EQ(record.Md5, earlierMd5) << c.mode;
    EXPECT_EQ(record.Filesize, static_cast<std::int64_t>(package.size())) << c.mode;
    // A successful re-parse of the earlier element adds its two URLs. A failed parse adds none.
    EXPECT_EQ(record.directUrls.size(), earlierUrls + (c.parsed ? 2 : 0)) << c.mode;
    standIn.reset();
  }
}

TEST_F(DownloaderInfoTest, HugeFieldsAreRefusedAndTheRestApplies) {
  ASSERT_EQ(1, queryAndParse());
  // The huge mode makes four fields 1 MiB long, while product_version stays valid. This shows that
  // refusals are per field.
  standIn.mode("downloader", "huge");
  standIn.mode("product_version", "2.0.0.1");
  LogCapture log;
  EXPECT_EQ(1, queryAndParse());
  EXPECT_EQ(record.loadState, 2);
  // Only the version changes. The refused fields keep the values of the first query.
  EXPECT_EQ(record.Software_version, "2.0.0.1");
  EXPECT_EQ(record.Md5, md5Of(package));
  EXPECT_EQ(record.Download_url, packageUrl);
  EXPECT_EQ(record.Software_name, "Orvanta Screen Recorder");
  EXPECT_EQ(record.Process_name, "OrvantaScreenRecorder.exe");
  // The refused URL is the files prefix followed by 1 MiB. With a 21-character base, that is 21 +
  // 7 + 1048576 = 1048604 bytes.
  const auto hugeUrl = (standIn.base() + "/files/").size() + (1u << 20);
  EXPECT_TRUE(logged(log, " parseDownloadInfoXml: Download_url refused, " +
                              std::to_string(hugeUrl) + " bytes"));
  for (const char* field : {"Software_name", "Md5", "Process_name"}) {
    EXPECT_TRUE(logged(log, std::string(" parseDownloadInfoXml: ") + field + " refused, " +
                                std::to_string(1u << 20) + " bytes"))
        << field;
  }
}

TEST_F(DownloaderInfoTest, RemoteNamesAndVersionsAreCheckedBeforeTheyAreKept) {
  struct Case {
    const char* mode;
    std::string value;
    std::string CConfigure::*field;
    const char* element;
    // Because "" means the value was refused, an empty remote value can only be tested as refused,
    // never as accepted.
    std::string expected;  // "" when the earlier value must stay
  } cases[] = {
      {"product_version", "2.1.0-beta_3", &CConfigure::Software_version, "Software_version",
       "2.1.0-beta_3"},
      {"product_version", "..\\..\\x", &CConfigure::Software_version, "Software_version", ""},
      {"product_version", "1..0", &CConfigure::Software_version, "Software_version", ""},
      {"product_version", "", &CConfigure::Software_version, "Software_version", ""},
      {"product_version", "1.0 /S", &CConfigure::Software_version, "Software_version", ""},
      {"product_version", std::string(33, '1'), &CConfigure::Software_version,
       "Software_version", ""},
      {"product_name", "Orvanta \xE5\xBD\x95\xE5\xB1\x8F 2", &CConfigure::Software_name,
       "Software_name", "Orvanta \xE5\xBD\x95\xE5\xB1\x8F 2"},
      {"product_name", "..\\..\\Run", &CConfigure::Software_name, "Software_name", ""},
      {"product_name", "a/b", &CConfigure::Software_name, "Software_name", ""},
      {"product_name", "a\"b", &CConfigure::Software_name, "Software_name", ""},
      {"product_name", "C:Name", &CConfigure::Software_name, "Software_name", ""},
      {"product_name", "a\x01" "b", &CConfigure::Software_name, "Software_name", ""},
      {"product_name", std::string(260, 'n'), &CConfigure::Software_name, "Software_name", ""},
      {"product_name", "\xC0\xAF", &CConfigure::Software_name, "Software_name", ""},
      {"product_process", "Orvanta\r\n.exe", &CConfigure::Process_name, "Process_name",
       "Orvanta.exe"},
      {"product_process", "..\\Orvanta.exe", &CConfigure::Process_name, "Process_name", ""},
      {"product_process", "bin/Orvanta.exe", &CConfigure::Process_name, "Process_name", ""},
      {"product_process", "C:Orvanta.exe", &CConfigure::Process_name, "Process_name", ""},
      {"product_process", "Orv\" /c x.exe", &CConfigure::Process_name, "Process_name", ""},
      {"product_process", "..", &CConfigure::Process_name, "Process_name", ""},
      {"product_process", "", &CConfigure::Process_name, "Process_name", ""},
      {"product_process", "a\tb.exe", &CConfigure::Process_name, "Process_name", ""},
  };
  for (const auto& c : cases) {
    // "earlier" is read per case, so a refused case must keep whatever the case before it
    // accepted. For example, "..\\..\\x" must leave "2.1.0-beta_3" in place.
    const std::string earlier = record.*c.field;
    standIn.reset();
    standIn.mode(c.mode, c.value);
    LogCapture log;
    // A refused field does not fail the parse: the result stays 1.
    EXPECT_EQ(1, queryAndParse()) << c.mode << " " << c.value;
    const bool refused = c.expected.empty();
    EXPECT_EQ(record.*c.field, refused ? earlier : c.expected) << c.mode << " " << c.value;
    // Comparing the log check with "refused" also proves that an accepted value logs no refusal.
    EXPECT_EQ(logged(log, std::string(" parseDownloadInfoXml: ") + c.element +
                              " refused, not a valid value"),
              refused)
        << c.mode << " " << c.value;
    // The other fields of the same reply still apply.
    EXPECT_EQ(record.Md5, md5Of(package)) << c.mode << " " << c.value;
    EXPECT_EQ(record.loadState, 2) << c.mode << " " << c.value;
  }
}

TEST_F(DownloaderInfoTest, AnAsynchronousAnswerAfterTheInstallStartedIsDropped) {
  standIn.mode("downloader_hold", "1");
  LogCapture log;
  std::atomic<int> result{-1};
  std::thread async([&] { result = record.queryDownloadInfoAsync(); });
  // The request is at the service; the install worker claims the record before the answer.
  for (int i = 0; i < 600 && standIn.recorded("/queryDownloader").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  record.markInstallStarted();
  standIn.post("/_release_queryDownloader");
  async.join();

  // A dropped answer returns 0 and leaves every field as SetUp set it, with no element kept.
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(record.getReplyXml());
  EXPECT_EQ(record.loadState, 1);
  EXPECT_EQ(record.loadSource, 0);
  EXPECT_EQ(record.Md5, "earlier");
  EXPECT_EQ(record.Software_version, "0.9");
  EXPECT_TRUE(record.directUrls.empty());
  EXPECT_TRUE(logged(log, " GetDownloaderInfo(Async) abandon"));
}

TEST_F(DownloaderInfoTest, AnAsynchronousAnswerBeforeTheInstallIsApplied) {
  EXPECT_EQ(1, record.queryDownloadInfoAsync());
  EXPECT_EQ(record.loadState, 2);
  EXPECT_EQ(record.loadSource, 1);
  EXPECT_EQ(record.Md5, md5Of(package));
  EXPECT_TRUE(eventArrives({"ep.bm_action=AsyncGetCbsTime&"}));
  // The worker's own query after its claim still works.
  record.markInstallStarted();
  standIn.mode("product_version", "3.0");
  EXPECT_EQ(1, queryAndParse());
  EXPECT_EQ(record.Software_version, "3.0");
}

TEST_F(DownloaderInfoTest, TheStartUpQueryAndTheInstallWorkerRunTogether) {
  // Both query at once, as when the user starts the install while the start-up query is still
  // out; the sanitizer builds see every access to the record.
  std::thread async([&] { record.queryDownloadInfoAsync(); });
  record.markInstallStarted();
  // If the start-up query has already applied its answer, the worker skips its own query.
  // Otherwise it queries and parses itself, and either path ends with loadState 2.
  if (record.loadState != 2) {
    record.getDownloadInfoXml(true);
    record.parseDownloadInfoXml();
  }
  EXPECT_EQ(record.loadState, 2);
  EXPECT_EQ(record.Md5, md5Of(package));
  // Joined before reading loadSource, because the asynchronous thread may still be finishing.
  async.join();
  EXPECT_EQ(record.loadSource, 1);
}

TEST_F(DownloaderInfoTest, ATimedOutQueryReportsItAndKeepsTheEarlierElement) {
  ASSERT_EQ(1, queryAndParse());
  // The element kept by the good query, compared with the one kept after the timeout.
  const auto earlier = record.getReplyXml();
  standIn.mode("downloader_hold", "1");
  standIn.mode("product_version", "9.9");
  EXPECT_EQ(0, record.getDownloadInfoXml(true));  // the client gives up after 10 s
  // Posted only after the client has given up, so the held reply can never reach the record.
  standIn.post("/_release_queryDownloader");
  EXPECT_EQ(record.getReplyXml(), earlier);
  EXPECT_EQ(1, record.parseDownloadInfoXml());
  EXPECT_EQ(record.Software_version, "1.0.0.0");
  EXPECT_TRUE(eventArrives({"ep.bm_action=FlowError&", "ep.bm_label=DL002&"}));
}

}  // namespace
