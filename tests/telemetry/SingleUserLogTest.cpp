// The event log against a recording destination: what is queued, how it is formatted, how
// failures are retried and dropped, and the day marker.
#include <gtest/gtest.h>

#include <future>
#include <json/json.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "platform/ChildProcess.h"
#include "platform/Files.h"
#include "platform/Target.h"
#include "src/FlowVocabulary.h"
#include "src/SingleUserLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDestination.h"
#include "tests/support/TempDir.h"

namespace {

// A parse failure is a non-fatal test failure that prints the text; the test then goes on with
// whatever v holds.
Json::Value parse(const std::string& text) {
  Json::Value v;
  Json::CharReaderBuilder b;
  std::unique_ptr<Json::CharReader> r(b.newCharReader());
  std::string errors;
  EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, &errors)) << text;
  return v;
}

// Fixed window answers the funnel JSON is checked against; append is atomic so the test can switch
// it off partway, which empties cross_end_id.
struct FakeWindow : IUserLogWindow {
  std::string productVersion() const override { return "8.1.2"; }
  std::string toolsLang() const override { return "de"; }
  bool appendPackageName() const override { return append; }
  std::atomic<bool> append{true};
};

class SingleUserLogTest : public ::testing::Test {
protected:
  // Every log built here sees a fixed day through today(), so the day-marker tests do not depend
  // on the clock. The exe name yields the file-name id "ab12", and settingsFolder is the temporary
  // folder, where galog.json and bm_downloader.cfg are read and written.
  UserLogFacts facts(LocalDate day = {2026, 12, 13}) {
    UserLogFacts f;
    f.exePath = dir.file("Setup_ab12.exe");
    f.toolsVersion = "2.5.0.1";
    f.osName = "Windows 10";
    f.wow64 = true;
    f.uiLocaleName = "Chinese_PRC";
    f.settingsFolder = dir.path();
    f.today = [day] { return day; };
    return f;
  }
  // A null destination is accepted; the formatting tests pass nullptr here.
  std::unique_ptr<CSingleUserLog> make(std::shared_ptr<IUserLogDestination> d) {
    return std::make_unique<CSingleUserLog>(facts(), std::move(d));
  }

  TempDir dir;
};

// Parses each funnel report and keeps its "actions" object, in sending order.
std::vector<Json::Value> actionsOf(const std::vector<std::string>& reports) {
  std::vector<Json::Value> out;
  for (const auto& r : reports) out.push_back(parse(r)["actions"]);
  return out;
}

// Two queued FlowError records give one GA4 hit each, while the funnel also gets a group start
// first: CoreFuncStart at step 0, then the two DL019 steps numbered 1 and 2.
TEST_F(SingleUserLogTest, FlowErrorTwiceGivesTwoHitsAndAStartedFunnelGroup) {
  auto dest = std::make_shared<RecordingDestination>();
  auto log = make(dest);
  EXPECT_EQ(0, log->AddUserLog("Other", "FlowError", "DL019", false));
  EXPECT_EQ(0, log->AddUserLog("Other", "FlowError", "DL019", false));
  // Waiting for the sender to end is what makes the recorded lists complete before they are read.
  ASSERT_TRUE(log->WaitThreadForExit());

  EXPECT_EQ(2u, dest->ga4().size());
  auto actions = actionsOf(dest->funnel());
  ASSERT_EQ(3u, actions.size());
  const std::pair<const char*, int> expected[] = {{"CoreFuncStart", 0}, {"DL019", 1}, {"DL019", 2}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(expected[i].first, actions[i]["event_action"].asString());
    EXPECT_EQ(expected[i].second, actions[i]["func_step"].asInt());
    EXPECT_EQ("FlowError", actions[i]["core_func_name"].asString());
    EXPECT_EQ("Download", actions[i]["event_category"].asString());
    EXPECT_EQ("null", actions[i]["event_label"].asString());
  }
  // Identity setup happens once per log, not once per record.
  EXPECT_EQ(1, dest->identityCalls.load());
}

// Each case lists the error actions raised before Close and the groups Close must end. The toolkit
// action's group is named FlowIsChToolKitError, and with no errors Close ends none.
TEST_F(SingleUserLogTest, CloseEndsOnlyTheGroupsThatStarted) {
  struct Case {
    std::vector<const char*> errorActions;
    std::vector<std::string> endedStages;
  } cases[] = {
      {{}, {}},
      {{"FlowError"}, {"FlowError"}},
      {{"FlowErrorIsChToolKitErrorCode"}, {"FlowIsChToolKitError"}},
      {{"FlowError", "FlowErrorIsChToolKitErrorCode"}, {"FlowError", "FlowIsChToolKitError"}},
  };
  for (const auto& c : cases) {
    auto dest = std::make_shared<RecordingDestination>();
    auto log = make(dest);
    for (auto* a : c.errorActions) log->AddUserLog("Other", a, "DL011", false);
    log->AddUserLog("CrashRate", "Close", "close02", false);
    log->WaitThreadForExit();
    std::vector<std::string> ended;
    for (const auto& a : actionsOf(dest->funnel()))
      if (a["event_action"].asString() == "CoreFuncEnd") ended.push_back(a["core_func_name"].asString());
    // The streamed size tells which case failed.
    EXPECT_EQ(c.endedStages, ended) << c.errorActions.size();
  }
}

TEST_F(SingleUserLogTest, ToolkitFlowErrorStepIsMarkedAsToolkitRecord) {
  auto dest = std::make_shared<RecordingDestination>();
  auto log = make(dest);
  log->AddUserLog("Other", "FlowErrorIsChToolKitErrorCode", "DL010", false);
  log->WaitThreadForExit();
  auto reports = dest->funnel();
  ASSERT_EQ(2u, reports.size());
  EXPECT_EQ(0, parse(reports[0])["kit_type"].asInt());  // the group start is not a toolkit record
  // The toolkit step carries kit_type 2 and is step 1 of its group.
  EXPECT_EQ(2, parse(reports[1])["kit_type"].asInt());
  EXPECT_EQ(1, parse(reports[1])["actions"]["func_step"].asInt());
}

// Four threads adding ten records each race on the step counter; the group must start exactly
// once, and the 40 steps must be 1 to 40 with no gap or repeat.
TEST_F(SingleUserLogTest, ConcurrentFlowErrorsGetDistinctStepsAndOneStart) {
  auto dest = std::make_shared<RecordingDestination>();
  auto log = make(dest);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10; ++i) log->AddUserLog("Other", "FlowError", "DL017", false);
    });
  for (auto& t : threads) t.join();
  log->WaitThreadForExit();
  std::vector<int> steps;
  int starts = 0;
  for (const auto& a : actionsOf(dest->funnel())) {
    if (a["event_action"].asString() == "CoreFuncStart") ++starts;
    else steps.push_back(a["func_step"].asInt());
  }
  EXPECT_EQ(1, starts);
  // Send order depends on thread scheduling, so the steps are compared after sorting.
  std::sort(steps.begin(), steps.end());
  ASSERT_EQ(40u, steps.size());
  for (int i = 0; i < 40; ++i) EXPECT_EQ(i + 1, steps[i]);
}

// Every send returns 7 here. Each queue holds one record, which is tried four times before it is
// dropped, and the drop must leave its exact line twice in the log.
TEST_F(SingleUserLogTest, FailingRecordIsSentFourTimesThenDroppedWithTwoLogLines) {
  LogCapture capture;
  auto dest = std::make_shared<RecordingDestination>(7);
  auto log = make(dest);
  log->AddUserLog("Other", "PackageSize", "1.00MB", false);
  log->AddUserLog_funnel("CoreFuncEvent", "Downloading", 1, "Download", "DownStart", "null", false, false);
  log->WaitThreadForExit();
  EXPECT_EQ(4u, dest->ga4().size());
  EXPECT_EQ(4u, dest->funnel().size());
  int ga4Lines = 0, funnelLines = 0;
  for (const auto& m : capture.messages()) {
    if (m == "send ga4 fail in ga4 queue, retry is max, retcode = 7, Other###PackageSize") ++ga4Lines;
    if (m == "send funnel fail in funnel queue, retry is max, retcode = 7, ###") ++funnelLines;
  }
  EXPECT_EQ(2, ga4Lines);
  EXPECT_EQ(2, funnelLines);
}

TEST_F(SingleUserLogTest, FailedRecordsGoToTheBackOfTheQueue) {
  // A destination that refuses only the first try of the first record lets the second one go
  // first. That first try is held until the second record is queued, so the sender cannot
  // retry the first record before the second one exists, however the threads are scheduled.
  struct Picky : RecordingDestination {
    int SendGA4Hit(const std::string& f) override {
      RecordingDestination::SendGA4Hit(f);
      // Every hit except the first try of "first" succeeds at once; that try blocks until the test
      // signals that both records are queued, then fails with 5.
      if (f.find("bm_action=first") == std::string::npos || ++firstTries != 1) return 0;
      bothQueued.wait();
      return 5;
    }
    int firstTries = 0;
    std::promise<void> queued;
    std::shared_future<void> bothQueued = queued.get_future().share();
  };
  auto dest = std::make_shared<Picky>();
  auto log = make(dest);
  log->AddUserLog("Other", "first", "", false);
  log->AddUserLog("Other", "second", "", false);
  // Releases the held first try only after both records are queued.
  dest->queued.set_value();
  log->WaitThreadForExit();
  auto hits = dest->ga4();
  // The order is first's failed try, then second, then first's retry: a failed record goes behind
  // records queued after it.
  ASSERT_EQ(3u, hits.size());
  EXPECT_NE(std::string::npos, hits[1].find("bm_action=second"));
  EXPECT_NE(std::string::npos, hits[2].find("bm_action=first"));
}

TEST_F(SingleUserLogTest, EventQueuedAsExitStartsIsStillSent) {
  // The hook runs between the sender's two looks (exit request, queues): an event queued there,
  // just before exit is requested, must still go out before the sender ends.
  auto dest = std::make_shared<RecordingDestination>();
  auto log = make(dest);
  std::atomic<bool> fired{false};
  std::promise<void> queued;
  // The hook may run on every idle check; exchange lets it act only the first time.
  log->SetIdleCheckHook([&] {
    if (fired.exchange(true)) return;
    log->AddUserLog("Other", "late", "", false);
    log->RequestExit();
    queued.set_value();
  });
  // Waiting here ensures the late record and the exit request were both issued before the test
  // waits for the sender.
  queued.get_future().wait();
  ASSERT_TRUE(log->WaitThreadForExit());
  auto hits = dest->ga4();
  ASSERT_EQ(1u, hits.size());
  // The surrounding ampersands make this match the whole action value and not a prefix.
  EXPECT_NE(std::string::npos, hits[0].find("&ep.bm_action=late&"));
}

// Waiting sends happen before AddUserLog returns, which is why the destination is checked before
// WaitThreadForExit. Success takes one try, a -3 failure takes three tries and returns -3, and a
// null destination returns -1 without any try.
TEST_F(SingleUserLogTest, WaitingSendsTriesThreeTimesAndReportsTheResult) {
  LogCapture capture;
  struct Case {
    std::shared_ptr<RecordingDestination> dest;
    int expected;
    size_t attempts;
  } cases[] = {
      {std::make_shared<RecordingDestination>(0), 0, 1},
      {std::make_shared<RecordingDestination>(-3), -3, 3},
      {nullptr, -1, 0},
  };
  for (auto& c : cases) {
    auto log = make(c.dest);
    EXPECT_EQ(c.expected, log->AddUserLog("Download", "9.StartWindow", "0", true));
    EXPECT_EQ(c.expected,
              log->AddUserLog_funnel("CoreFuncEvent", "Starting", 2, "Download", "StartWindow", "null", true, false));
    if (c.dest) {
      EXPECT_EQ(c.attempts, c.dest->ga4().size());
      EXPECT_EQ(c.attempts, c.dest->funnel().size());
    }
    log->WaitThreadForExit();
  }
  auto messages = capture.messages();
  // Each failing waiting send leaves exactly one line in the log.
  EXPECT_EQ(1, std::count(messages.begin(), messages.end(),
                          "send ga4 fail, bWait = true, retry is max, retcode = -3, Download###9.StartWindow"));
  EXPECT_EQ(1, std::count(messages.begin(), messages.end(),
                          "send funnel fail, bWait = true, retry is max, retcode = -3, Download###StartWindow"));
}

// AutoRun=1 in bm_downloader.cfg in the settings folder turns the log off. Every add returns -99,
// waiting or not, no identity call is made and nothing is sent, yet WaitThreadForExit still
// succeeds.
TEST_F(SingleUserLogTest, AutoRunTurnsTheEventLogOff) {
  ASSERT_TRUE(dir.write("bm_downloader.cfg", "[Settings]\r\nAutoRun=1\r\n"));
  auto dest = std::make_shared<RecordingDestination>();
  auto log = make(dest);
  EXPECT_EQ(-99, log->AddUserLog("Other", "FlowError", "DL019", false));
  EXPECT_EQ(-99, log->AddUserLog("Other", "X", "", true));
  EXPECT_EQ(-99, log->AddUserLog_funnel("Keypoint", "null", 0, "CorePublicModule", "Start", "null", false, false));
  EXPECT_TRUE(log->WaitThreadForExit());
  EXPECT_EQ(0, dest->identityCalls.load());  // no sender thread was started
  EXPECT_TRUE(dest->ga4().empty());
  EXPECT_TRUE(dest->funnel().empty());
}

// A destination whose identity setup keeps returning -1 is asked three times and then no more.
TEST_F(SingleUserLogTest, IdentityIsTriedThreeTimesAtMost) {
  auto dest = std::make_shared<RecordingDestination>(0, -1);
  auto log = make(dest);
  log->WaitThreadForExit();
  EXPECT_EQ(3, dest->identityCalls.load());
}

// The dimensions come from the facts: cd5 and cd6 are the two halves of "Chinese_PRC", cd7 adds
// "64bit" for wow64, and the space in the label is not encoded.
TEST_F(SingleUserLogTest, Ga4FragmentCarriesTheDimensions) {
  auto log = make(nullptr);
  // Before the configuration is known: no site, no product, not a toolkit.
  EXPECT_EQ("&tid=G-Q4HKZ81MWD&ep.bm_productname=Downloader&ep.bm_productversion=2.5.0.1"
            "&ep.bm_category=Other&ep.bm_action=Act&ep.bm_label=a b&en=Act"
            "&ep.cd1=2.5.0.1&ep.cd2=SEO&ep.cd3=0&ep.cd4=&ep.cd5=PRC&ep.cd6=Chinese"
            "&ep.cd7=Windows 10 64bit&ep.cd8=1",
            log->BuildGa4Fragment("Other", "Act", "a b"));
  // After InitUserLog with a download address containing "_BING_" and true as fourth argument,
  // cd2, cd3, cd4 and cd8 are expected to read PPC, Bing, the product name and 0.
  log->InitUserLog(2, "Screen Recorder", "https://dl.example/x_BING_y.exe", true, dir.path(), 42, nullptr);
  const std::string f = log->BuildGa4Fragment("Other", "Act", "");
  EXPECT_NE(std::string::npos, f.find("&ep.cd2=PPC&ep.cd3=Bing&ep.cd4=Screen Recorder&"));
  EXPECT_NE(std::string::npos, f.find("&ep.cd8=0"));
  // A very long product name is carried whole.
  const std::string longName(10000, 'n');
  // A second InitUserLog replaces the product name.
  log->InitUserLog(1, longName, "", false, dir.path(), 42, nullptr);
  EXPECT_NE(std::string::npos, log->BuildGa4Fragment("Other", "Act", "").find(longName));
  log->WaitThreadForExit();
}

// The cases pin the file-name id and the locale split. A name without an underscore, or with
// nothing after it, gives ""; "Setup_x" without a dot gives "" while "a.b_c" gives "c"; a locale
// without an underscore gives "Unknown" for both parts.
TEST_F(SingleUserLogTest, FileNameIdAndLocaleParts) {
  struct Case {
    const char* exe;
    const char* locale;
    const char* id;
    const char* language;
    const char* country;
  } cases[] = {
      {"Setup_ab12.exe", "Chinese_PRC", "ab12", "Chinese", "PRC"},
      {"Setup.exe", "Neutral_Neutral", "", "Neutral", "Neutral"},
      {"a.b_c", "English_United States", "c", "English", "United States"},
      {"Setup_x", "0x0c6b_0x0c6b", "", "0x0c6b", "0x0c6b"},
      {"Setup_.exe", "nounderscore", "", "Unknown", "Unknown"},
  };
  for (const auto& c : cases) {
    auto f = facts();
    f.exePath = dir.file(c.exe);
    f.uiLocaleName = c.locale;
    // Built directly with no destination; each case waits for its sender before the next case
    // starts.
    CSingleUserLog log(f, nullptr);
    EXPECT_EQ(c.id, log.fileNameId()) << c.exe;
    EXPECT_EQ(c.language, log.uiLanguagePart()) << c.locale;
    EXPECT_EQ(c.country, log.uiCountryPart()) << c.locale;
    log.WaitThreadForExit();
  }
}

TEST_F(SingleUserLogTest, FunnelJsonHasExactlyItsMembers) {
  auto log = make(nullptr);
  FakeWindow window;
  // The pid passed here, 4242, comes back as "pid", and the window supplies product_version,
  // tools_lang and, while append is on, the "ab12" cross_end_id.
  log->InitUserLog(61, "Recorder", "", true, dir.path(), 4242, &window);
  Json::Value v = parse(log->BuildFunnelJson("CoreFuncEvent", "Downloading", 3, "Download", "DownFinsh", "null", false));
  const std::vector<std::string> members = {"actions", "brand", "cross_end_id", "email", "is_new",
      "kit_type", "model", "phone", "pid", "product", "product_version", "source_type",
      "tools_lang", "tools_version"};
  // getMemberNames returns names in sorted order, so this checks the exact set of members, with
  // none missing and none extra.
  EXPECT_EQ(members, v.getMemberNames());
  EXPECT_EQ(1, v["is_new"].asInt());
  EXPECT_EQ("PC", v["brand"].asString());
  EXPECT_EQ("PC", v["model"].asString());
  EXPECT_EQ("Recorder", v["product"].asString());
  EXPECT_EQ("8.1.2", v["product_version"].asString());
  EXPECT_EQ("ab12", v["cross_end_id"].asString());
  EXPECT_EQ("downloader", v["source_type"].asString());
  EXPECT_EQ("2.5.0.1", v["tools_version"].asString());
  EXPECT_EQ("de", v["tools_lang"].asString());
  EXPECT_EQ(1, v["kit_type"].asInt());
  EXPECT_EQ(4242, v["pid"].asInt());
  const std::vector<std::string> actionMembers = {"core_func_name", "event_action", "event_category",
                                                  "event_label", "event_type", "func_step"};
  EXPECT_EQ(actionMembers, v["actions"].getMemberNames());
  EXPECT_EQ(3, v["actions"]["func_step"].asInt());

  // With append off, cross_end_id is empty. Empty first and second arguments give event_type
  // "event" and drop core_func_name and func_step from actions.
  window.append = false;
  v = parse(log->BuildFunnelJson("", "", 0, "CrashRate", "Start", "", false));
  EXPECT_EQ("", v["cross_end_id"].asString());
  EXPECT_EQ("event", v["actions"]["event_type"].asString());
  EXPECT_FALSE(v["actions"].isMember("core_func_name"));
  EXPECT_FALSE(v["actions"].isMember("func_step"));
  log->WaitThreadForExit();
}

TEST_F(SingleUserLogTest, FunnelJsonWithoutWindow) {
  auto log = make(nullptr);
  // With no InitUserLog there is no window, so its fields are empty; is_new is 0 here, and true as
  // last argument gives kit_type 2.
  Json::Value v = parse(log->BuildFunnelJson("Keypoint", "null", 0, "CorePublicModule", "Start", "null", true));
  EXPECT_EQ("", v["product_version"].asString());
  EXPECT_EQ("", v["tools_lang"].asString());
  EXPECT_EQ("", v["cross_end_id"].asString());
  EXPECT_EQ(0, v["is_new"].asInt());
  EXPECT_EQ(2, v["kit_type"].asInt());
  log->WaitThreadForExit();
}

// Reads the day marker from the settings folder, up to 64 KiB; a missing file parses as "" and
// fails the test.
Json::Value readGalog(const TempDir& dir) {
  return parse(platform::readFile(dir.file("galog.json"), 1 << 16).value_or(""));
}

// Every run shares the temporary folder, so galog.json carries over. The second run on the same
// day is not new, the next day is, and the same month and day a year later is new too; the file
// ends with the last run's year and the tools version.
TEST_F(SingleUserLogTest, DayMarkerMakesOnlyTheFirstRunOfADayNew) {
  struct Run {
    LocalDate day;
    bool isNew;
  } runs[] = {{{2026, 12, 13}, true}, {{2026, 12, 13}, false}, {{2026, 12, 14}, true}, {{2027, 12, 14}, true}};
  for (const auto& run : runs) {
    CSingleUserLog log(facts(run.day), nullptr);
    log.InitUserLog(1, "P", "", false, dir.path(), 1, nullptr);
    EXPECT_EQ(run.isNew ? 1 : 0, parse(log.BuildFunnelJson("e", "", 0, "c", "a", "l", false))["is_new"].asInt());
    log.WaitThreadForExit();
  }
  Json::Value g = readGalog(dir);
  EXPECT_EQ(2027, g["year"].asInt());
  EXPECT_EQ("2.5.0.1", g["version"].asString());
}

TEST_F(SingleUserLogTest, DayMarkerThatIsNotOursIsRewritten) {
  // Each text is a marker the log must reject: empty, not JSON, an array, a string year, a numeric
  // version, or deeply nested brackets that never close. Each one is replaced with today's date
  // and the tools version.
  const std::string bad[] = {"", "not json", "[1,2]", R"({"year":"2026","month":12,"day":13})",
                             R"({"year":2026,"month":12,"day":13,"version":7})",
                             "{\"a\":" + std::string(5000, '[')};
  for (const std::string& text : bad) {
    ASSERT_TRUE(dir.write("galog.json", text));
    CSingleUserLog log(facts(), nullptr);
    log.InitUserLog(1, "P", "", false, dir.path(), 1, nullptr);
    // The file is checked only after the first BuildFunnelJson following InitUserLog; by then it
    // must hold the rewritten marker.
    log.BuildFunnelJson("e", "", 0, "c", "a", "l", false);
    Json::Value g = readGalog(dir);
    EXPECT_EQ(2026, g["year"].asInt()) << text;
    EXPECT_EQ(13, g["day"].asInt()) << text;
    EXPECT_EQ("2.5.0.1", g["version"].asString()) << text;
    log.WaitThreadForExit();
  }
}

TEST_F(SingleUserLogTest, VersionCheckKeepsTheDateAndRunsOnce) {
  // A marker with today's date but an older version gets its version updated and its date kept.
  ASSERT_TRUE(dir.write("galog.json", R"({"year":2026,"month":12,"day":13,"version":"1.0.0.0"})"));
  CSingleUserLog log(facts(), nullptr);
  log.InitUserLog(1, "P", "", false, dir.path(), 1, nullptr);
  log.BuildFunnelJson("e", "", 0, "c", "a", "l", false);
  Json::Value g = readGalog(dir);
  EXPECT_EQ("2.5.0.1", g["version"].asString());
  EXPECT_EQ(13, g["day"].asInt());
  // Later records of the run leave the file alone.
  ASSERT_TRUE(dir.write("galog.json", R"({"version":"9"})"));
  log.BuildFunnelJson("e", "", 0, "c", "a", "l", false);
  // The second build left the file alone, so the version check runs once per log.
  EXPECT_EQ("9", readGalog(dir)["version"].asString());
  log.WaitThreadForExit();
}

// Progress 0 to 79 closes as close02 Downloading, 80 to 90 as close04 Md5Check, and 91 to 100 as
// close03 Installing; both sides of each boundary are tested.
TEST(FlowVocabularyTest, CloseCodeFollowsTheProgressValue) {
  struct Case {
    int progress;
    const char* code;
    const char* stage;
  } cases[] = {{0, "close02", "Downloading"}, {79, "close02", "Downloading"}, {80, "close04", "Md5Check"},
               {90, "close04", "Md5Check"}, {91, "close03", "Installing"}, {100, "close03", "Installing"}};
  for (const auto& c : cases) {
    auto cc = flow::closecode::forProgress(c.progress);
    EXPECT_STREQ(c.code, cc.code) << c.progress;
    EXPECT_STREQ(c.stage, cc.stage) << c.progress;
  }
}

}  // namespace

namespace {

// The process-wide log is created by the first instance() call, so existingInstance() is null
// before it and returns the same object after. UseDestination is called before that first call so
// the new log sends to dest.
TEST(ProcessEventLogTest, ChosenDestinationReceivesTheProcessEvents) {
  auto dest = std::make_shared<RecordingDestination>();
  CSingleUserLog::UseDestination(dest);
  EXPECT_EQ(nullptr, CSingleUserLog::existingInstance());
  CSingleUserLog& log = CSingleUserLog::instance();
  EXPECT_EQ(&log, CSingleUserLog::existingInstance());
  EXPECT_EQ(0, log.AddUserLog(flow::category::kCrashRate, flow::keypoint::kStart, "", false));
  log.WaitThreadForExit();
  ASSERT_EQ(1u, dest->ga4().size());
  EXPECT_NE(std::string::npos, dest->ga4()[0].find("&ep.bm_category=CrashRate&ep.bm_action=Start&"));
}

}  // namespace

namespace {

TEST(ProcessEventLogTest, ProgramEndsCleanlyWhileAThreadRaisesEvents) {
  // The event log outlives every thread: a thread that is never joined may report until the
  // very end of the process. A few runs, since the end meets the thread at a different point
  // each time.
  using namespace std::chrono_literals;
  // The helper program sits next to this test's own module and has the platform's executable
  // suffix.
  const std::string helper = platform::joinPath(platform::ownModuleFolder(),
                                                std::string("events_at_exit") + platform::kExeSuffix);
  for (int run = 0; run < 5; ++run) {
    platform::ChildProcess process;
    ASSERT_TRUE(process.start(helper, {}));
    // A run still going after 120 s gives an empty result; the process is then killed, and
    // comparing the empty result with 0 fails that run.
    auto code = process.wait(120s);
    if (!code) process.kill();
    EXPECT_EQ(code, 0) << "run " << run;
  }
}

}  // namespace
