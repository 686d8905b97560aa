#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#ifdef __linux__
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <thread>

#ifndef _WIN32
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "platform/ChildProcess.h"
#include "platform/Files.h"
#include "platform/Target.h"

#include "src/CDownLoadImpl.h"
#include "src/CDownloader.h"
#include "src/CLibcurlTool.h"
#include "src/EngineEvents.h"
#include "tests/support/LocalNginx.h"
#include "src/SingleUserLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDestination.h"
#include "tests/support/SourceFile.h"
#include "tests/support/TestFileServer.h"
#ifndef _WIN32
#include "tools/fault_server/FaultServer.h"
#endif

namespace {

constexpr std::int64_t MiB = 1048576;

// The events of the running test are recorded here; none leaves the process. Each test gets
// a recorder of its own (RecordEventsOfThisTest), and only what was queued after its start
// marker counts, so events of earlier tests still in the queue are never taken for its own.
std::shared_ptr<RecordingDestination> g_events = [] {
  auto events = std::make_shared<RecordingDestination>();
  CSingleUserLog::UseDestination(events);
  return events;
}();
std::string g_marker;

void recordEventsOfThisTest() {
  g_events = std::make_shared<RecordingDestination>();
  CSingleUserLog::UseDestination(g_events);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  g_marker = std::string("TestStart-") + info->name();
  EngineEvents::raise("Test", "Start", g_marker);
}

// The hits of this test: those after its start marker.
std::vector<std::string> hitsOfThisTest() {
  auto hits = g_events->ga4();
  auto start = std::find_if(hits.begin(), hits.end(), [](const std::string& h) {
    return h.find("ep.bm_label=" + g_marker + "&") != std::string::npos;
  });
  if (start == hits.end()) return {};
  return std::vector<std::string>(start + 1, hits.end());
}

// As the installer does at exit: the event log's sender ends before static data goes away.
class EventLogDrain : public ::testing::Environment {
public:
  void TearDown() override {
    if (auto* log = CSingleUserLog::existingInstance()) log->WaitThreadForExit();
  }
};
const auto* g_drain = ::testing::AddGlobalTestEnvironment(new EventLogDrain);

// Whether a hit of this test contains every one of parts.
bool eventArrives(std::initializer_list<std::string> parts) {
  for (int i = 0; i < 600; ++i) {
    auto hits = hitsOfThisTest();
    if (std::any_of(hits.begin(), hits.end(), [&](const std::string& h) {
          return std::all_of(parts.begin(), parts.end(),
                             [&](const std::string& p) { return h.find(p) != std::string::npos; });
        }))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool logged(const LogCapture& log, const std::string& line) {
  auto m = log.messages();
  return std::find(m.begin(), m.end(), line) != m.end();
}

class RecordingSink : public IDownloadProgressSink {
public:
  void onDownloadProgress(std::int64_t done, std::int64_t total) override {
    reports.emplace_back(done, total);
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> reports;
};

class DownloadTest : public ::testing::Test {
protected:
  void SetUp() override {
    recordEventsOfThisTest();
    serve(5 * MiB + 300000);
  }
  void serve(std::int64_t size) {
    ASSERT_TRUE(server_.ok());
    body_ = randomBytes(static_cast<std::size_t>(size), 11);
    md5_ = md5Of(body_);
    ASSERT_TRUE(server_.put("file.bin", body_));
    // A name with "dl." in it marks a CDN source.
    ASSERT_TRUE(server_.put("dl.file.bin", body_));
  }
  std::string url(const std::string& query = "") const { return server_.url("file.bin", query); }
  int download(const std::string& url, bool checkMinSize = false) {
    CDownLoadImpl impl;
    impl.setThreadCount(4);
    impl.setProgressSink(&sink_);
    return impl.SuperDownloadFile(url, target(), summary_, true, checkMinSize);
  }
  std::int64_t stopPartWay(const std::string& source);
  // Every byte of the target is the file's own or still the zero it was sized with: a run that
  // failed wrote nothing false.
  bool holdsNoForeignBytes() const {
    auto data = platform::readFile(target(), body_.size());
    if (!data || data->size() != body_.size()) return false;
    for (std::size_t i = 0; i < data->size(); ++i)
      if ((*data)[i] != 0 && (*data)[i] != body_[i]) return false;
    return true;
  }
  std::string target() const { return dir_.file("out.bin"); }
  std::string taskFile() const { return target() + ".xml"; }

  TempDir dir_;
  std::string body_, md5_, summary_;
  TestFileServer server_;
  RecordingSink sink_;
};

TEST_F(DownloadTest, FaultyServersStillGiveTheExactFile) {
  const char* queries[] = {
      "",
      "lower=1",                  // header names in lower case
      "drop=300000&times=3",      // connections cut mid-body
      "extra=5000&times=3",       // more bytes than the range
      "badtotal=1&times=3",       // wrong Content-Range total
      "shift=777&times=3",        // a range that starts elsewhere than asked
      "short=200000&times=3",     // a shorter range declared than the bytes that follow
      "gzip=1&times=3",           // an encoded body
      "late200=5",                // a whole-file 200 after ranges were served
      "norange=1",                // no ranges at all: one segment over one connection
      "redirect=2&backurl=1",     // redirects through a back_url= jump
      "redirect=2&relative=1",    // relative Location headers
      "redirect=2&backurl=1&relative=1",
      "rate=3000000",             // per-connection limit
      "stall=300&times=2",        // a pause after the headers
      "stall=300&stallafter=100000&times=2",
      "probefail=2",              // size probes without an answer
      "probedelay=300",           // slow size probes
      "pad=1500",                 // a long header
      "cdn=cf&lower=1",
      "cdn=cf&segnode=SEA",
      "cdn=xcache",
  };
  for (const char* q : queries) {
    platform::removeFile(target());
    platform::removeFile(taskFile());
    LogCapture log;
    EXPECT_EQ(download(url(q)), EC_OK) << q;
    EXPECT_EQ(platform::fileSize(target()), static_cast<std::int64_t>(body_.size())) << q;
    EXPECT_EQ(md5OfFile(target()), md5_) << q;
    EXPECT_TRUE(logged(log, " Download Stopped\xEF\xBC\x81")) << q;
  }
}

TEST_F(DownloadTest, CdnProbeSizeSummaryAndSpeedAreReportedAsEvents) {
  std::string cdnUrl =
      server_.url("dl.file.bin", "cdn=cf");
  EXPECT_EQ(download(cdnUrl), EC_OK);
  EXPECT_TRUE(eventArrives({"ep.bm_action=3.CDNStatus&", "ep.bm_label=LAX/HIT&"}));
  EXPECT_TRUE(eventArrives({"ep.bm_category=Other&", "ep.bm_action=Download&",
                            "ep.bm_label=Success/Null/Null/Null/Null&"}));
  EXPECT_TRUE(eventArrives({"ep.bm_category=DownloadSpeed&", "ep.bm_action=CDN&"}));
  auto hits = hitsOfThisTest();
  EXPECT_TRUE(std::none_of(hits.begin(), hits.end(), [](const std::string& h) {
    return h.find("ep.bm_action=Server&") != std::string::npos;
  }));
}

TEST_F(DownloadTest, AServerSourceReportsItsSpeedAsServer) {
  EXPECT_EQ(download(url()), EC_OK);
  EXPECT_TRUE(eventArrives({"ep.bm_category=DownloadSpeed&", "ep.bm_action=Server&"}));
}

TEST_F(DownloadTest, SummaryNamesTheNodesThatServedSegmentsWhenTheyDifferFromTheProbe) {
  EXPECT_EQ(download(url("cdn=cf")), EC_OK);
  EXPECT_EQ(summary_, "");  // every segment came from the node the probe saw
  platform::removeFile(target());
  platform::removeFile(taskFile());
  EXPECT_EQ(download(url("cdn=cf&segnode=SEA")), EC_OK);
  EXPECT_EQ(summary_, "T(LAX/HIT);C(SEA/HIT;SEA/HIT;SEA/HIT;SEA/HIT;SEA/HIT;)");
}

// Downloads from url until at least 2 MiB arrived, then stops the engine; returns what its
// task manager counted at the end.
std::int64_t DownloadTest::stopPartWay(const std::string& source) {
  auto engine = CDownloader::create(source, target(), taskFile(), 4);
  EXPECT_EQ(engine->downloadInit(false, ""), EC_OK);
  // The target has its full length before the first segment arrives.
  EXPECT_EQ(platform::fileSize(target()), static_cast<std::int64_t>(body_.size()));
  engine->startDownload();
  while (engine->info().downloadedBytes < 2 * MiB)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  engine->stopDownload();
  EXPECT_TRUE(engine->driverThread.waitFor(std::chrono::milliseconds(180000)));
  std::int64_t kept = engine->taskManager.downloadedBytes();
  engine->releaseDownload();
  return kept;
}

TEST_F(DownloadTest, StoppedDownloadResumesFromItsTaskFileInANewEngine) {
  LogCapture log;
  std::string slow = url("rate=1000000");
  std::int64_t kept = stopPartWay(slow);
  EXPECT_TRUE(logged(log, " Stopping Download,Mission Failed"));
  ASSERT_LT(kept, static_cast<std::int64_t>(body_.size()));

  // What the file records is what a new engine starts from.
  CDownloadTaskManager reload(slow, target(), taskFile());
  ASSERT_EQ(reload.loadDownloadTask(false, ""), EC_OK);
  EXPECT_FALSE(reload.planIsNew());
  EXPECT_EQ(reload.downloadedBytes(), kept);
  EXPECT_GE(kept, 2 * MiB);

  EXPECT_EQ(download(slow), EC_OK);
  EXPECT_EQ(md5OfFile(target()), md5_);
}

TEST_F(DownloadTest, ACompleteFileIsFoundCompleteWithoutDownloadingAgain) {
  ASSERT_EQ(download(url()), EC_OK);
  int before = server_.rangedRequests();
  sink_.reports.clear();
  LogCapture log;
  EXPECT_EQ(download(url()), EC_OK);
  EXPECT_EQ(server_.rangedRequests(), before);
  ASSERT_FALSE(sink_.reports.empty());
  auto total = static_cast<std::int64_t>(body_.size());
  EXPECT_EQ(sink_.reports.back(), std::make_pair(total, total));
  auto msgs = log.messages();
  EXPECT_TRUE(std::none_of(msgs.begin(), msgs.end(), [](const std::string& m) {
    return m.rfind(" Average speed: ", 0) == 0;
  }));
  EXPECT_EQ(md5OfFile(target()), md5_);
}

TEST_F(DownloadTest, StaleTargetOfAnotherSizeIsReplacedButAFailedProbeKeepsProgress) {
  ASSERT_TRUE(dir_.write("out.bin", "old and wrong"));
  ASSERT_TRUE(dir_.write("out.bin.xml", "<TaskInfo/>"));
  EXPECT_EQ(download(url()), EC_OK);
  EXPECT_EQ(md5OfFile(target()), md5_);

  // A partial download, then a run whose size probes all fail: nothing of it is deleted.
  ASSERT_TRUE(dir_.write("out.bin.xml", "<TaskInfo/>"));
  auto savedTask = platform::readFile(taskFile(), 1 << 20);
  EXPECT_EQ(download(url("probefail=1000")), EC_NO_LENGTH);
  EXPECT_EQ(platform::fileSize(target()), static_cast<std::int64_t>(body_.size()));
  EXPECT_EQ(md5OfFile(target()), md5_);
  EXPECT_EQ(platform::readFile(taskFile(), 1 << 20), savedTask);
}

TEST_F(DownloadTest, AFailedSizeProbeOnResumeKeepsThePartialDownload) {
  std::int64_t kept = stopPartWay(url("rate=1000000"));
  ASSERT_GT(kept, 0);
  auto savedTask = platform::readFile(taskFile(), 1 << 20);
  auto savedTarget = platform::readFile(target(), 1 << 24);
  ASSERT_TRUE(savedTask && savedTarget);

  // No size can be found: the run ends and leaves both files as they were.
  EXPECT_EQ(download(url("probefail=1000")), EC_NO_LENGTH);
  EXPECT_EQ(platform::readFile(taskFile(), 1 << 20), savedTask);
  EXPECT_EQ(platform::readFile(target(), 1 << 24), savedTarget);

  // Probes that fail at first: the run goes on from the saved progress.
  LogCapture log;
  EXPECT_EQ(download(url("probefail=2")), EC_OK);
  EXPECT_TRUE(logged(log, " Load tasks from file success!"));
  EXPECT_FALSE(logged(log, " taskinfo file error"));
  EXPECT_EQ(md5OfFile(target()), md5_);
}

TEST_F(DownloadTest, SlowSizeProbesAreNotATimeWithoutProgress) {
  CDownLoadImpl impl;
  impl.setThreadCount(4);
  impl.setNoSpeedLimit(std::chrono::milliseconds(4000));
  // The size probe alone takes longer than the limit, and the first segments pause before
  // their first byte.
  EXPECT_EQ(impl.SuperDownloadFile(url("probedelay=5000&stall=300&times=4"), target(), summary_,
                                   false, false),
            EC_OK);
  EXPECT_EQ(md5OfFile(target()), md5_);
}

TEST_F(DownloadTest, GivingUpOnADriverThatDoesNotEndLeavesItToEndByItself) {
  // Another process holds the write mutex: the segment threads wait in their first write, so
  // the driver cannot end until the holder lets go.
  std::string marker = dir_.file("held");
  platform::ChildProcess holder;
  ASSERT_TRUE(holder.start(platform::joinPath(platform::ownModuleFolder(),
                                              std::string("write_mutex_holder") +
                                                  platform::kExeSuffix),
                           {"mutex_for_downloadthread", marker}));
  while (!platform::fileExists(marker) && holder.running())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(platform::fileExists(marker));

  LogCapture log;
  CDownLoadImpl impl;
  impl.setThreadCount(4);
  impl.setDriverWait(std::chrono::milliseconds(1));
  int passes = 0;
  impl.setAliveCheck([&] { return server_.rangedRequests() < 4 || ++passes < 5; });
  EXPECT_EQ(impl.SuperDownloadFile(url(), target(), summary_, false, false), EC_NETWORK_DOWN);
  EXPECT_TRUE(logged(log, " releaseDownload: driver still running, left to end by itself"));
  holder.kill();

  // The driver ends the download, keeps its progress and frees the engine on its own thread
  // (the bound only keeps a fault from hanging the run).
  for (int i = 0; i < 6000 && CDownloader::liveEngines() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(CDownloader::liveEngines(), 0);
  EXPECT_TRUE(logged(log, " Download Stopped\xEF\xBC\x81"));
  EXPECT_EQ(download(url()), EC_OK);
  EXPECT_EQ(md5OfFile(target()), md5_);
}

TEST(EngineLifetimeTest, AnEngineLetGoOfByItsCallerIsFreedByItsDriver) {
  TempDir dir;
  auto engine = CDownloader::create("http://127.0.0.1:9/none", dir.file("a.bin"),
                                    dir.file("a.bin.xml"), 4);
  std::weak_ptr<CDownloader> weak = engine;
  CDownloader* raw = engine.get();
  // The idle driver holds the engine, so it stays valid after the caller let go of it.
  engine.reset();
  raw->stopDownload();
  for (int i = 0; i < 6000 && !weak.expired(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(weak.expired());
}

TEST_F(DownloadTest, AFullDiskGivesSevenBeforeAnySegment) {
#ifdef _WIN32
  GTEST_SKIP() << "a small volume is mounted by the Linux build only";
#else
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempDir disk;
  if (::mount("tmpfs", disk.path().c_str(), "tmpfs", 0, "size=2m") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  int before = server_.rangedRequests();
  CDownLoadImpl impl;
  impl.setThreadCount(4);
  EXPECT_EQ(impl.SuperDownloadFile(url(), platform::joinPath(disk.path(), "out.bin"), summary_,
                                   false, false),
            EC_FILE_OPEN);
  EXPECT_EQ(server_.rangedRequests(), before);
  ::umount2(disk.path().c_str(), MNT_DETACH);
#endif
}

// A server may claim any size. One that no volume here can hold is refused before the plan is
// made: a plan of an exabyte would take a task object per MiB and exhaust memory first.
TEST_F(DownloadTest, ASizeNoVolumeCanHoldIsRefusedBeforeAnyPlan) {
  int before = server_.rangedRequests();
  EXPECT_EQ(download(url("claimsize=1152921504606846976")), EC_FILE_OPEN);  // 2^60 bytes
  EXPECT_EQ(server_.rangedRequests(), before);
  EXPECT_FALSE(platform::fileExists(taskFile()));
  EXPECT_LT(platform::fileSize(target()), 1);
}

TEST_F(DownloadTest, MinimumSizeIsCheckedOnlyWhenAsked) {
  serve(MiB - 1);
  EXPECT_EQ(download(url(), true), EC_FILE_TOO_SMALL);
  platform::removeFile(target());
  platform::removeFile(taskFile());
  EXPECT_EQ(download(url(), false), EC_OK);
  EXPECT_EQ(md5OfFile(target()), md5_);
}

TEST_F(DownloadTest, LostNetworkEndsWithNineAndKeepsTheProgress) {
  LogCapture log;
  CDownLoadImpl impl;
  impl.setThreadCount(4);
  std::atomic<int> checks{0};
  impl.setAliveCheck([&checks] { return ++checks < 10; });
  EXPECT_EQ(impl.SuperDownloadFile(url("rate=500000"), target(), summary_, false, false),
            EC_NETWORK_DOWN);
  EXPECT_TRUE(logged(log, "network is  no  alive"));
  EXPECT_TRUE(platform::fileExists(taskFile()));
  EXPECT_EQ(platform::fileSize(target()), static_cast<std::int64_t>(body_.size()));
}

TEST_F(DownloadTest, ACdnSourceThatKeepsFailingIsGivenUp) {
  LogCapture log;
  std::string cdnUrl =
      server_.url("dl.file.bin", "badtotal=1");
  EXPECT_EQ(download(cdnUrl), EC_CDN_FAIL);
  auto msgs = log.messages();
  EXPECT_TRUE(std::any_of(msgs.begin(), msgs.end(), [](const std::string& m) {
    return m.rfind(" ---cdn fail:", 0) == 0 && m.find(" > 3 * 5") != std::string::npos;
  }));
  EXPECT_TRUE(holdsNoForeignBytes());
}

TEST_F(DownloadTest, AServerThatStopsSendingEndsWithNoSpeed) {
  LogCapture log;
  EXPECT_EQ(download(url("stall=60000")), EC_NO_SPEED);
  EXPECT_TRUE(logged(log, "too long no speed:"));
  EXPECT_TRUE(holdsNoForeignBytes());
}

TEST_F(DownloadTest, ATargetThatCannotBeWrittenGivesSevenAndNoDamage) {
  ASSERT_TRUE(platform::createFolders(target()));  // a folder where the file should be
  EXPECT_EQ(download(url()), EC_FILE_OPEN);
  EXPECT_TRUE(platform::folderExists(target()));
}

#ifdef __linux__
// Pages of a file's cache that are not on the device yet (dirty or being written), as the
// kernel counts them; -1 when the kernel cannot tell.
std::int64_t pagesNotOnDevice(const std::string& path) {
  struct Range {
    std::uint64_t off, len;
  } range{0, 0};
  struct Stat {
    std::uint64_t cache, dirty, writeback, evicted, recentlyEvicted;
  } stat{};
  struct statfs fs {};
  if (::statfs(path.c_str(), &fs) != 0 || fs.f_type == TMPFS_MAGIC) return -1;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  constexpr long kCachestat = 451;  // the same number on every architecture
  long r = ::syscall(kCachestat, fd, &range, &stat, 0);
  ::close(fd);
  return r == 0 ? static_cast<std::int64_t>(stat.dirty + stat.writeback) : -1;
}

TEST_F(DownloadTest, ACompleteDownloadIsOnTheDeviceOnceItsTaskFileSaysSo) {
  ASSERT_EQ(download(url()), EC_OK);
  std::int64_t pending = pagesNotOnDevice(target());
  if (pending < 0) GTEST_SKIP() << "the kernel does not report a file's dirty pages here";
  EXPECT_EQ(pending, 0);
  EXPECT_EQ(md5OfFile(target()), md5_);
}
#endif

TEST(DownloadMd5Test, DigestsAndTheirCacheFile) {
  TempDir dir;
  ASSERT_TRUE(dir.write("a.bin", "The quick brown fox jumps over the lazy dog"));
  const std::string digest = "9e107d9d372bb6826bd81d3542a419d6";
  CDownLoadImpl impl;
  EXPECT_EQ(impl.checkMD5(dir.file("a.bin"), digest, "", ""), 1);
  EXPECT_FALSE(platform::fileExists(dir.file("a.bin.db")));
  EXPECT_EQ(impl.checkMD5(dir.file("a.bin"), "9E107D9D372BB6826BD81D3542A419D6", "", "2.1"), 0);
  EXPECT_EQ(platform::readFile(dir.file("a.bin.db"), 100), "2.1###" + digest);
  EXPECT_EQ(impl.checkMD5(dir.file("a.bin"), "", digest, ""), 1);
  EXPECT_EQ(impl.checkMD5(dir.file("a.bin"), "", "", ""), 0);
  // A missing file hashes as empty data.
  EXPECT_EQ(impl.checkMD5(dir.file("none"), "d41d8cd98f00b204e9800998ecf8427e", "", ""), 1);
}

TEST(DownloadFiguresTest, SizeTextsSpeedsAndThreadCounts) {
  const std::pair<std::int64_t, const char*> texts[] = {
      {0, "0.00B"},   {-5, "0.00B"},        {512, "512B"},      {1024, "1024B"},
      {1536, "1.5K"}, {1048576, "1024K"},   {3 * MiB + 512 * 1024, "3.5M"},
      {5 * 1073741824LL + 256 * MiB, "5.25G"},
  };
  for (const auto& [n, text] : texts) EXPECT_EQ(CDownloader::sizeText(n), text) << n;
  DownloadInfo info;
  info.downloadedBytes = 999;
  info.elapsedMs = 1000;
  EXPECT_EQ(info.averageSpeed(), 0);
  info.downloadedBytes = 5000000;
  EXPECT_EQ(info.averageSpeed(), 5000000);
  const std::pair<unsigned, int> threads[] = {{0, 4}, {1, 4}, {4, 6}, {8, 12}, {16, 25}};
  for (const auto& [cpus, n] : threads) EXPECT_EQ(CDownLoadImpl::threadCountFor(cpus), n);
}

#ifndef _WIN32
TEST(DownloadTlsTest, HttpsDownloadVerifiesTheServer) {
  if (!LocalNginx::available()) GTEST_SKIP() << "not on this machine: nginx";
  TempDir root, out;
  std::string body = randomBytes(3 * MiB + 17, 3);
  ASSERT_TRUE(root.write("pkg.bin", body));
  LocalNginx nginx(root.path());
  ASSERT_TRUE(nginx.ok());
  CDownLoadImpl impl;
  impl.setThreadCount(4);
  std::string summary;
  CLibcurlTool::setCaBundle("");
  EXPECT_EQ(impl.SuperDownloadFile(nginx.httpsUrl("pkg.bin"), out.file("a.bin"), summary, false,
                                   false),
            EC_NO_LENGTH);
  EXPECT_NE(platform::fileSize(out.file("a.bin")), static_cast<std::int64_t>(body.size()));
  CLibcurlTool::setCaBundle(nginx.caFile());
  EXPECT_EQ(impl.SuperDownloadFile(nginx.httpsUrl("pkg.bin"), out.file("b.bin"), summary, false,
                                   false),
            EC_OK);
  CLibcurlTool::setCaBundle("");
  EXPECT_EQ(md5OfFile(out.file("b.bin")), md5Of(body));
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(DownloadTlsTest, HttpsThroughATunnellingProxyKeepsItsParallelSegments) {
  if (!LocalNginx::available()) GTEST_SKIP() << "not on this machine: nginx";
  TempDir root, out;
  std::string body = randomBytes(6 * MiB + 4321, 5);
  ASSERT_TRUE(root.write("pkg.bin", body));
  LocalNginx nginx(root.path());
  ASSERT_TRUE(nginx.ok());
  // The proxy's own answer to CONNECT is not the server's answer to a request; some proxies
  // put headers in it that mean nothing for the tunnelled response.
  const char* replies[] = {
      "HTTP/1.1 200 Connection established\r\n\r\n",
      "HTTP/1.0 200 OK\r\nProxy-Agent: test\r\nContent-Length: 0\r\n\r\n",
  };
  CLibcurlTool::setCaBundle(nginx.caFile());
  for (const char* reply : replies) {
    FaultServer proxy(root.file("pkg.bin"));
    proxy.setConnectReply(reply);
    ASSERT_TRUE(proxy.start());
    std::string summary;
    int result;
    {
      ScopedEnv noProxy("no_proxy", nullptr), noProxyUpper("NO_PROXY", nullptr);
      std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.port());
      ScopedEnv httpsProxy("https_proxy", proxyUrl.c_str());
      CDownLoadImpl impl;
      impl.setThreadCount(4);
      result = impl.SuperDownloadFile(nginx.httpsUrl("pkg.bin"), out.file("p.bin"), summary,
                                      false, false);
    }
    EXPECT_EQ(result, EC_OK) << reply;
    EXPECT_EQ(md5OfFile(out.file("p.bin")), md5Of(body)) << reply;
    // The first wave of segments goes out on four connections at once; each carries at least
    // its whole segment.
    EXPECT_GE(proxy.tunnelsCarrying(MiB), 2) << reply;
    proxy.stop();
    platform::removeFile(out.file("p.bin"));
    platform::removeFile(out.file("p.bin.xml"));
  }
  CLibcurlTool::setCaBundle("");
}
#else
TEST(DownloadTlsTest, HttpsDownloadVerificationIsShownByTheLinuxBuild) {
  GTEST_SKIP() << "Wine's Schannel accepts untrusted test certificates and rejects a given "
                  "authority file, so verified HTTPS downloads are tested in the Linux build";
}
#endif

}  // namespace
