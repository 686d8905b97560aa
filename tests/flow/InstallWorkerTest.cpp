// The install worker end to end on real parts: the update-service stand-in answers the demo
// product's record and serves its package, the engine downloads it, the Linux signature check
// verifies it against a test authority made for this run, and the demo package runs as a real
// process with the worker's command line and installs the demo product.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <set>
#include <tuple>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/Files.h"
#include "platform/Process.h"
#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/CUpdateService.h"
#include "src/CMd5.h"
#include "src/Common/CCdnFailureCounter.h"
#include "src/Common/CDiskSpaceCheck.h"
#include "src/Common/CDownloadSource.h"
#include "src/Common/CPackageNaming.h"
#include "src/Common/CSystemVolumeSpace.h"
#include "src/Common/IInstallWindow.h"
#include "src/Common/InstallMessages.h"
#include "src/Common/InstallWorker.h"
#include "src/Common/SubProgramList.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "src/SingleUserLog.h"
#include "tests/support/FunnelSteps.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MapConfigSource.h"
#include "tests/support/RecordingDestination.h"
#include "tests/support/StandInClient.h"
#include "tests/support/TempDir.h"

namespace {

// The only publisher name passed to the signature check in InstallServices, next to the test
// authority's certificate.
constexpr const char* kPublisher = "Zelvik Test Publisher";
// The file name the record gives for the package; serve writes the bytes under this name in the
// server's files folder.
constexpr const char* kPackageName = "OrvantaScreenRecorder_setup.exe";

// The temporary folder the system names: TMPDIR on Linux, TMP on Windows.
void setTempFolder(const std::string& folder) {
#ifdef _WIN32
  // Both TMP and TEMP are set, so either variable leads to the same folder.
  _putenv_s("TMP", folder.c_str());
  _putenv_s("TEMP", folder.c_str());
#else
  // Overwrite is 1, so an existing TMPDIR is replaced.
  setenv("TMPDIR", folder.c_str(), 1);
#endif
}
std::string tempVariable() {
#ifdef _WIN32
  const char* v = std::getenv("TMP");
#else
  const char* v = std::getenv("TMPDIR");
#endif
  // An unset variable comes back as an empty string.
  return v ? v : "";
}
// The hex MD5 of the bytes, used to make the record's product_md5 name a particular package.
std::string md5Of(const std::string& bytes) {
  CMd5 md5;
  md5.update(bytes.data(), bytes.size());
  return md5.hexDigest();
}

// Every file under a folder, as paths relative to it with "/" between the parts.
std::set<std::string> filesUnder(const std::string& folder, const std::string& prefix = "") {
  std::set<std::string> files;
  for (const auto& entry : platform::listFolder(folder)) {
    if (entry.folder) {
      // Sub-folder entries carry the path down to here as their prefix; merge moves them into this
      // set.
      files.merge(filesUnder(platform::joinPath(folder, entry.name), prefix + entry.name + "/"));
    } else {
      files.insert(prefix + entry.name);
    }
  }
  return files;
}

// The window as the worker sees it: what it was asked, in order.
class RecordingWindow : public IInstallWindow {
public:
  // Called on the worker's thread while the test thread may read, hence the lock.
  void postInstallMessage(unsigned message, std::uintptr_t wParam) override {
    std::lock_guard lock(mutex_);
    messages_.push_back({message, wParam});
  }
  void requestTimer(unsigned id, unsigned) override { note("timer " + std::to_string(id)); }
  void requestKillTimer(unsigned id) override { note("kill " + std::to_string(id)); }
  void installPathMoved(const std::string& path) override { note("moved " + path); }
  void showReplacePackageBox(const std::string&, const std::string& text) override {
    note("box");
    // The text after the first "\r\n" is passed as the package path. Without "\r\n", npos + 2
    // wraps to 1, and all but the first character is passed.
    if (onReplaceBox) onReplaceBox(text.substr(text.find("\r\n") + 2));
  }
  // What the tester does while the box is up, given the package path the box names.
  std::function<void(const std::string&)> onReplaceBox;
  void recordProductLanguage() override { note("language"); }
  void requestClose() override { note("close"); }

  std::vector<std::pair<unsigned, std::uintptr_t>> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  // Progress updates come in varying numbers, so they are left out, and tests compare only the
  // sequence of steps.
  std::vector<unsigned> messageIds() const {
    std::vector<unsigned> ids;
    for (const auto& m : messages())
      if (m.first != installmsg::kDownloadProgress) ids.push_back(m.first);
    return ids;
  }
  std::vector<std::string> notes() const {
    std::lock_guard lock(mutex_);
    return notes_;
  }

  // Called on the worker's thread with each note, after it is recorded.
  std::function<void(const std::string&)> onNote;

private:
  // The note is recorded under the lock, but the hook runs after it is released, so a hook that
  // reads notes() does not block on this mutex.
  void note(std::string text) {
    {
      std::lock_guard lock(mutex_);
      notes_.push_back(text);
    }
    if (onNote) onNote(text);
  }
  // Mutable so the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<std::pair<unsigned, std::uintptr_t>> messages_;
  std::vector<std::string> notes_;
};

class InstallWorkerTest : public ::testing::Test {
protected:
  // The packages in the forms a server might hand out, made at build time.
  static std::string bytesOf(const std::string& name) {
    // The builds come from FLOW_PACKAGES and are read up to 1 << 26 bytes (64 MiB); a missing
    // build gives empty bytes.
    return platform::readFile(platform::joinPath(FLOW_PACKAGES, name + ".exe"), 1 << 26).value_or("");
  }
  static std::string caFile() { return std::string(TEST_PKI) + "/ca.pem"; }

  // Resets the server's modes and records, then points the temporary folder at tmp. The
  // configuration is wired to the server's base address for all three service addresses before
  // labels are loaded.
  void SetUp() override {
    ASSERT_TRUE(standIn.available()) << "run through ctest: no stand-in";
    ASSERT_FALSE(standIn.filesDir().empty());
    standIn.reset();
    oldTmp = tempVariable();
    setTempFolder(tmp.path());
    config.useUpdateService(CUpdateService(standIn.base(), standIn.base(), standIn.base(), false, false));
    config.loadUiConfig(labels);
  }
  // Puts back the temporary folder the process had before SetUp.
  void TearDown() override { setTempFolder(oldTmp); }

  // Serves the package bytes under the name the record gives.
  void serve(const std::string& bytes) {
    // The same name is written each time, so the latest call decides what the next download
    // receives.
    ASSERT_TRUE(platform::writeFileAtomic(platform::joinPath(standIn.filesDir(), kPackageName), bytes));
  }

  std::unique_ptr<InstallWorker> makeWorker(InstallTimings timings = {}, bool toolkit = false) {
    // The event log is made first because the disk check and download source keep a reference to
    // it. Each worker gets the current window and destination, so tests swap those in before
    // calling this to record one run alone.
    events = std::make_unique<CSingleUserLog>(facts(), destination);
    space = std::make_unique<CDiskSpaceCheck>(volumes, *events, tmp.path());
    // The last argument is a callback that always answers false.
    source = std::make_unique<CDownloadSource>(cdnFailures, labels, *events, [] { return false; });
    // The worker receives the CA file with the accepted publisher list and the module path
    // setup_412.exe in dir.
    InstallServices services{config, labels, *events, settings, *space, naming, *source, subPrograms,
                             {caFile(), {kPublisher}}, standIn.base(), dir.file("setup_412.exe")};
    InstallAttempt attempt;
    attempt.pathField = dir.path();
    attempt.installFolder = installFolder;
    attempt.isToolkit = toolkit;
    attempt.retried = retried;
    // shared outlives the worker, so what one run leaves in it is seen by the next.
    return std::make_unique<InstallWorker>(services, *window, shared, attempt, timings);
  }
  unsigned runWorker(InstallTimings timings = {}) {
    auto worker = makeWorker(timings);
    unsigned result = 0;
    // The worker runs on its own thread, as in the installer, and is joined before checking.
    std::thread thread([&] { result = worker->run(); });
    thread.join();
    // Drains the event log so that sent() sees every event of the run.
    events->WaitThreadForExit();
    return result;
  }
  std::vector<std::uintptr_t> progressValues() const {
    std::vector<std::uintptr_t> values;
    // Only the values of progress messages, in the order they were posted.
    for (const auto& [id, value] : window->messages())
      if (id == installmsg::kDownloadProgress) values.push_back(value);
    return values;
  }

  // The plain events sent, as their GA4 fragments, for comparison with the expected ones.
  std::vector<std::string> sent() const { return destination->ga4(); }
  std::string fragment(const char* category, const char* action, const std::string& label) const {
    // Uses the events object of the latest worker, so it is valid only after makeWorker has run.
    return events->BuildGa4Fragment(category, action, label);
  }
  // The expected events (funnel steps) appear in this order among those sent.
  void expectInOrder(const std::vector<std::string>& expected) const { expectAmong(sent(), expected); }
  void expectStepsInOrder(const std::vector<std::string>& expected) const {
    // Compares funnel steps the same way, after turning the destination's funnel records into step
    // names.
    expectAmong(funnelSteps(destination->funnel()), expected);
  }
  static void expectAmong(const std::vector<std::string>& all, const std::vector<std::string>& expected) {
    // A subsequence check: each expected event must come after the previous match, with others
    // allowed between. The ASSERT stops at the first one missing.
    std::size_t at = 0;
    for (const auto& e : expected) {
      while (at < all.size() && all[at] != e) ++at;
      ASSERT_LT(at, all.size()) << "missing or out of order: " << e;
      ++at;
    }
  }
  bool sentAny(const std::string& e) const {
    const auto all = sent();
    return std::find(all.begin(), all.end(), e) != all.end();
  }
  // The file the good package installs; tests use its presence as proof that the package ran.
  std::string productPath() const { return platform::joinPath(installFolder, "OrvantaScreenRecorder.exe"); }
  // Where the worker keeps the package under the given temporary folder.
  static std::string packageIn(const TempDir& temp) {
    return temp.file("OrvantaScreenRecorder_setup/OrvantaScreenRecorder_setup_1.0.0.0.exe");
  }

  // Fixed facts, including a fixed date, so the events built in tests match those the worker
  // sends.
  UserLogFacts facts() const {
    UserLogFacts f;
    f.exePath = dir.file("setup_412.exe");
    f.toolsVersion = "2.5.0.1";
    f.osName = "Windows 10";
    f.uiLocaleName = "English_United States";
    f.settingsFolder = dir.path();
    f.today = [] { return LocalDate{2026, 12, 13}; };
    return f;
  }

  // The registry is the machine's own here: under Windows the signature check reads its providers
  // from it, which a redirected registry would hide.
  TempDir dir, tmp;
  std::string oldTmp;
  // dir is declared before this member, so it already exists when the install path is made from
  // it.
  std::string installFolder = dir.file("Orvanta Screen Recorder");
  StandInClient standIn;
  // The configuration values the worker reads, such as the downloader id, product name, download
  // URLs and process name.
  MapConfigSource labels{{"Downloader_id", "512"},
                         {"Software_name", "Orvanta Screen Recorder"},
                         {"Extra_download_url", "https://dl.example.com/OrvantaScreenRecorder_setup.exe"},
                         {"Download_url", "https://dl.example.com/OrvantaScreenRecorder_setup.exe"},
                         {"Process_name", "OrvantaScreenRecorder.exe"}};
  // Local settings come from dir, where tests write bm_downloader.cfg to turn on ReplacePackage or
  // AutoRun.
  LocalSettings settings{dir.path()};
  CConfigure config;
  SubProgramList subPrograms;
  // Kept across runs of one test: package size, sub-program index and whether setup finished.
  InstallShared shared;
  // Set by tests before a second run so the worker labels its events Retry instead of First.
  bool retried = false;
  std::unique_ptr<RecordingWindow> window = std::make_unique<RecordingWindow>();
  std::shared_ptr<RecordingDestination> destination = std::make_shared<RecordingDestination>();
  std::unique_ptr<CSingleUserLog> events;
  CSystemVolumeSpace volumes;
  // Declared after labels, which it reads from.
  CPackageNaming naming{labels};
  CCdnFailureCounter cdnFailures{"Orvanta Screen Recorder"};
  // Both are built in makeWorker, after the event log they refer to.
  std::unique_ptr<CDiskSpaceCheck> space;
  std::unique_ptr<CDownloadSource> source;
};

TEST_F(InstallWorkerTest, AFirstRunQueriesDownloadsVerifiesAndInstallsTheProduct) {
  serve(bytesOf("good"));
  EXPECT_EQ(runWorker(), InstallWorker::kInstalled);
  using namespace installmsg;
  // A full run posts exactly these three steps, with any progress updates left out.
  EXPECT_EQ(window->messageIds(),
            (std::vector<unsigned>{kVerifyStarted, kSetupStarted, kInstallFinished}));
  const auto notes = window->notes();
  ASSERT_GE(notes.size(), 2u);
  // The first two notes are a timer request and its cancel with the same id, before anything else
  // the window is asked.
  EXPECT_EQ(notes[0], "timer 2001");
  EXPECT_EQ(notes[1], "kill 2001");
  EXPECT_TRUE(platform::fileExists(productPath())) << "the package installed the product";
  EXPECT_TRUE(platform::fileExists(
      tmp.file("OrvantaScreenRecorder_setup/OrvantaScreenRecorder_setup_1.0.0.0.exe")));
  expectInOrder({fragment("Download", "3.Downloading...", "First"),
                 fragment("Download", "4.DownFinsh", "First"),
                 fragment("Download", "Md5CheckStart", ""), fragment("Download", "Md5CheckFinsh", ""),
                 fragment("Download", "5.ProgramInstall", "First"),
                 fragment("Download", "6.ProgramFinsh", "First"),
                 fragment("Other", "ProductVersion", "1.0.0.0")});
  // None of these flow error codes may appear in a clean run.
  for (const char* code : {"DL013", "DL014", "DL015", "DL016", "DL017", "DL023"})
    EXPECT_FALSE(sentAny(fragment("Other", "FlowError", code))) << code;
  // The shared state records that setup finished once.
  EXPECT_EQ(shared.setupFinished, 1);
}

TEST_F(InstallWorkerTest, ProgressFillsTheDownloadsShareAndNamesTheSizeOnce) {
  struct Case { bool toolkit; int index; std::int64_t done; std::uintptr_t value; };
  // Alone the package has 0 to 80; a toolkit with two sub-programs gives 0-40, 40-60, 60-80.
  const Case cases[] = {{false, 0, 50, 40}, {false, 0, 100, 80}, {true, 0, 50, 20},
                        {true, 0, 100, 40}, {true, 1, 50, 50},  {true, 2, 100, 80}};
  subPrograms.append({{1, false, "", "", "a.exe", "A"}, "http://x/a.exe", "a.exe", "A"});
  subPrograms.append({{2, false, "", "", "b.exe", "B"}, "http://x/b.exe", "b.exe", "B"});
  for (const auto& c : cases) {
    window = std::make_unique<RecordingWindow>();
    destination = std::make_shared<RecordingDestination>();
    // Reset so only this case decides whether the size is recorded.
    shared.packageSize = 0;
    shared.subProgramIndex = c.index;
    auto worker = makeWorker({}, c.toolkit);
    worker->onDownloadProgress(c.done, 100);
    // Reported twice: both updates are posted, but the size event must appear only once.
    worker->onDownloadProgress(c.done, 100);
    events->WaitThreadForExit();
    EXPECT_EQ(progressValues(), (std::vector<std::uintptr_t>{c.value, c.value}));
    // Only the main package names its size.
    EXPECT_EQ(shared.packageSize, c.index == 0 ? 100 : 0);
    const auto all = sent();
    // 100 bytes round to "0.00MB".
    EXPECT_EQ(std::count(all.begin(), all.end(), fragment("Other", "PackageSize", "0.00MB")),
              c.index == 0 ? 1 : 0);
  }
}

TEST_F(InstallWorkerTest, APackageThatDoesNotVerifyNeverRuns) {
  std::string tampered = bytesOf("good");
  // Flipping one bit leaves the signature structure in place but no longer matching the bytes.
  tampered[tampered.size() / 2] ^= 0x01;
  struct Case { const char* name; std::string bytes; bool md5Matches; const char* code; };
  const Case cases[] = {
      {"unsigned", bytesOf("unsigned"), true, "DL014"},
      {"wrong publisher", bytesOf("wrong"), true, "DL014"},
      {"tampered after the record was made", tampered, false, "DL015"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In the first two cases the record carries no MD5. In the tampered case, the record's MD5 is
    // that of the good package while the server hands out the altered bytes.
    if (c.md5Matches) {
      serve(c.bytes);
      standIn.mode("product_md5", "");
    } else {
      // The record describes the good package; the server hands out altered bytes.
      serve(bytesOf("good"));
      standIn.mode("product_md5", md5Of(bytesOf("good")));
      serve(c.bytes);
    }
    // loadState 1 is what a failed run leaves, and the next run then asks the update service for
    // the record again.
    config.loadState = 1;
    destination = std::make_shared<RecordingDestination>();
    window = std::make_unique<RecordingWindow>();
    EXPECT_EQ(runWorker(), InstallWorker::kFailed);
    EXPECT_EQ(window->messageIds(),
              (std::vector<unsigned>{installmsg::kVerifyStarted, installmsg::kSignatureFailed}));
    EXPECT_TRUE(sentAny(fragment("Other", "FlowError", c.code)));
    EXPECT_FALSE(sentAny(fragment("Download", "5.ProgramInstall", "First")));
    // No install folder means the package never ran.
    EXPECT_FALSE(platform::folderExists(installFolder)) << "nothing ran";
    // Each case sends one exception report; its code says whether the MD5 matched the record.
    const auto reports = standIn.recorded("/api/exception/send");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0]["body"].asString().find(c.md5Matches ? "exception_code=Hash_Check_Fail_Cfg1"
                                                              : "exception_code=MD5_Hash_Check_Fail_Cfg1"),
              std::string::npos);
    // Clears modes and records so the next case starts fresh.
    standIn.reset();
  }
}

TEST_F(InstallWorkerTest, AGoodSignatureWithAnotherMd5IsReportedAndInstalled) {
  serve(bytesOf("good"));
  // The signature is good but the record names another MD5: DL013 is sent and reported, and the
  // install goes on.
  standIn.mode("product_md5", "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(runWorker(), InstallWorker::kInstalled);
  EXPECT_TRUE(sentAny(fragment("Other", "FlowError", "DL013")));
  EXPECT_TRUE(platform::fileExists(productPath()));
  const auto reports = standIn.recorded("/api/exception/send");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0]["body"].asString().find("exception_code=MD5_Check_Fail_Cfg1"), std::string::npos);
}

TEST_F(InstallWorkerTest, NoUsableUrlEndsWithItsCodeAndAsksAgainNextTime) {
  serve(bytesOf("good"));
  // The record names only a CDN address, and the run fails with one kDownloadFailed message
  // carrying 14, before any verify step.
  standIn.mode("product_url", "https://cdn.example.com/only-a-cdn.exe");
  EXPECT_EQ(runWorker(), InstallWorker::kFailed);
  ASSERT_EQ(window->messages().size(), 1u);
  EXPECT_EQ(window->messages()[0], std::make_pair(installmsg::kDownloadFailed, std::uintptr_t{14}));
  EXPECT_TRUE(sentAny(fragment("Other", "FlowError", "DL023")));
  EXPECT_EQ(config.loadState, 1);

  // "Try again" asks the update service again; this time it names a server.
  standIn.mode("product_url", standIn.base() + "/files/" + kPackageName);
  window = std::make_unique<RecordingWindow>();
  destination = std::make_shared<RecordingDestination>();
  // The second run is labelled Retry and asks the update service again, since the failed run left
  // loadState at 1.
  retried = true;
  EXPECT_EQ(runWorker(), InstallWorker::kInstalled);
  expectInOrder({fragment("Download", "3.Downloading...", "Retry"),
                 fragment("Download", "4.DownFinsh", "Retry"),
                 fragment("Download", "5.ProgramInstall", "Retry"),
                 fragment("Download", "6.ProgramFinsh", "Retry")});
  EXPECT_TRUE(platform::fileExists(productPath()));
}

TEST_F(InstallWorkerTest, AToolkitInstallsItsSubProgramsAndSkipsOneThatDoesNotVerify) {
  serve(bytesOf("good"));
  // The third sub-package is the build signed by another publisher.
  const std::pair<const char*, std::string> files[] = {
      {"clip_setup.exe", bytesOf("sub1")}, {"audio_setup.exe", bytesOf("sub2")},
      {"stranger_setup.exe", bytesOf("wrong")}};
  for (const auto& [name, bytes] : files)
    ASSERT_TRUE(platform::writeFileAtomic(platform::joinPath(standIn.filesDir(), name), bytes));
  const std::string work = dir.file("work");
  ASSERT_TRUE(platform::createFolders(work));
  // Ids in order: 701 and 703 verify; 702 carries the wrong signer.
  const std::tuple<int, const char*, const char*> entries[] = {
      {701, "clip_setup.exe", "Clip"}, {702, "stranger_setup.exe", "Stranger"}, {703, "audio_setup.exe", "Audio"}};
  for (const auto& [id, name, folder] : entries)
    subPrograms.append({{id, false, "1234", "", "x.exe", folder}, standIn.base() + "/files/" + name,
                        platform::joinPath(work, name), folder});
  auto worker = makeWorker({}, true);
  unsigned result = 0;
  std::thread thread([&] { result = worker->run(); });
  thread.join();
  events->WaitThreadForExit();
  EXPECT_EQ(result, InstallWorker::kInstalled);
  EXPECT_TRUE(platform::fileExists(productPath()));
  EXPECT_TRUE(platform::fileExists(platform::joinPath(installFolder, "Clip/OrvantaClipEditor.exe")));
  EXPECT_TRUE(platform::fileExists(platform::joinPath(installFolder, "Audio/OrvantaAudioRecorder.exe")));
  EXPECT_FALSE(platform::folderExists(platform::joinPath(installFolder, "Stranger"))) << "never ran";
  // Every sub-program is downloaded and checked, including the one that then fails.
  for (const char* id : {"701", "702", "703"}) {
    expectInOrder({fragment("Download", "3.DownloadingIsChToolKit", id),
                   fragment("Download", "4.DownFinshIsChToolKit", id),
                   fragment("Download", "Md5CheckStartIsChToolKit", id),
                   fragment("Download", "Md5CheckFinshIsChToolKit", id)});
  }
  // Only the two that verify reach install.
  for (const char* id : {"701", "703"})
    expectInOrder({fragment("Download", "5.ProgramInstallIsChToolKit", id),
                   fragment("Download", "6.ProgramFinshIsChToolKit", id)});
  EXPECT_FALSE(sentAny(fragment("Download", "5.ProgramInstallIsChToolKit", "702")));
  // The failure is reported under the toolkit's own action, not as a flow error of the main
  // package.
  EXPECT_TRUE(sentAny(fragment("Other", "FlowErrorIsChToolKitErrorCode", "DL017")));
  EXPECT_FALSE(sentAny(fragment("Other", "FlowError", "DL017"))) << "the main package is not blamed";
  // The main package is downloaded first, and each sub-program's steps fall between the main
  // package's matching steps.
  expectInOrder({fragment("Download", "4.DownFinsh", "First"),
                 fragment("Download", "3.DownloadingIsChToolKit", "701"),
                 fragment("Download", "5.ProgramInstall", "First"),
                 fragment("Download", "5.ProgramInstallIsChToolKit", "701"),
                 fragment("Download", "6.ProgramFinsh", "First")});
}

TEST_F(InstallWorkerTest, WhatRunsAfterTheReplaceBoxIsCheckedAgain) {
  std::string tampered = bytesOf("good");
  tampered[tampered.size() / 3] ^= 0x20;
  // ReplacePackage=1 makes the worker show the replace box before it runs the package.
  ASSERT_TRUE(dir.write("bm_downloader.cfg", "[Settings]\r\nReplacePackage=1\r\n"));
  struct Case { const char* name; std::string swapIn; bool installs; };
  const Case cases[] = {{"left as it was", "", true},
                        {"another signer's package", bytesOf("wrong"), false},
                        {"altered bytes", tampered, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    serve(bytesOf("good"));
    config.loadState = 1;
    destination = std::make_shared<RecordingDestination>();
    window = std::make_unique<RecordingWindow>();
    std::string boxPath;
    // While the box is up, the hook swaps in other bytes at the path the box names, or leaves the
    // file as it is.
    window->onReplaceBox = [&](const std::string& path) {
      boxPath = path;
      if (!c.swapIn.empty()) {
        ASSERT_TRUE(platform::writeFileAtomic(path, c.swapIn));
      }
    };
    // Each case starts without the product, so its presence shows this case's run.
    platform::removeTree(installFolder);
    EXPECT_EQ(runWorker(), c.installs ? InstallWorker::kInstalled : InstallWorker::kFailed);
    EXPECT_NE(boxPath.find("OrvantaScreenRecorder_setup_1.0.0.0.exe"), std::string::npos);
    EXPECT_EQ(platform::fileExists(productPath()), c.installs);
    // A swapped-in file fails the second check with DL014 whether its signer or its bytes changed.
    EXPECT_EQ(sentAny(fragment("Other", "FlowError", "DL014")), !c.installs);
    if (!c.installs) {
      EXPECT_EQ(window->messageIds(),
                (std::vector<unsigned>{installmsg::kVerifyStarted, installmsg::kSignatureFailed}));
    }
  }
}

TEST_F(InstallWorkerTest, ATemporaryFolderThatCannotBeMadeTellsTheWindow) {
  serve(bytesOf("good"));
  // A file stands where the temporary folder must go, so the package's folder cannot be made
  // there.
  ASSERT_TRUE(tmp.write("not-a-folder", "a file where the temporary folder should be"));
  setTempFolder(tmp.file("not-a-folder"));
  EXPECT_EQ(runWorker(), InstallWorker::kFailed);
  ASSERT_EQ(window->messages().size(), 1u);
  // One kDownloadFailed message carrying 7, and nothing ran.
  EXPECT_EQ(window->messages()[0], std::make_pair(installmsg::kDownloadFailed, std::uintptr_t{7}));
  EXPECT_FALSE(platform::folderExists(installFolder));
}

TEST_F(InstallWorkerTest, APackageNoDiskCanHoldEndsBeforeAnyDownload) {
  serve(bytesOf("good"));
  // 2^62 bytes, more than any volume holds, stops the run at the space check with kNoSpace and
  // DL008.
  standIn.mode("product_size", "4611686018427387904");  // 4 EiB
  EXPECT_EQ(runWorker(), InstallWorker::kFailed);
  EXPECT_EQ(window->messageIds(), (std::vector<unsigned>{installmsg::kNoSpace}));
  EXPECT_TRUE(sentAny(fragment("Other", "FlowError", "DL008")));
  EXPECT_FALSE(sentAny(fragment("Download", "3.Downloading...", "First")));
  EXPECT_FALSE(platform::fileExists(
      tmp.file("OrvantaScreenRecorder_setup/OrvantaScreenRecorder_setup_1.0.0.0.exe")))
      << "nothing was downloaded";
}

TEST_F(InstallWorkerTest, APackageThatNeverEndsIsGivenUpAfterItsWaits) {
  serve(bytesOf("hang"));
  InstallTimings quick;
  quick.waitSlice = std::chrono::milliseconds(20);
  // The worker gives up after 5 waits of 20 ms, about 100 ms in all.
  quick.maxWaitSlices = 5;
  EXPECT_EQ(runWorker(quick), InstallWorker::kFailed);
  EXPECT_EQ(window->messageIds(), (std::vector<unsigned>{installmsg::kVerifyStarted,
                                                        installmsg::kSetupStarted,
                                                        installmsg::kSetupTimeout}));
  EXPECT_TRUE(sentAny(fragment("Other", "FlowError", "DL016")));
  EXPECT_FALSE(sentAny(fragment("Download", "6.ProgramFinsh", "First")));
  // The worker leaves the package running, as a real one would; the test ends it.
  int ended = 0;
  for (const auto& p : platform::processSnapshot().value_or(std::vector<platform::ProcessEntry>{}))
    if (p.exeName == "OrvantaScreenRecorder_setup_1.0.0.0.exe") ended += platform::endProcess(p.id);
  // The package process found by name is ended; exactly one must have been running.
  EXPECT_EQ(ended, 1);
}

// Files the attempt may leave in the temporary folder: the package with its cache and task file
// in their folder, the package's own install log, the download's named lock (on Linux a file in
// a folder of the user's own), and on Windows the renamed image of a package that removed itself
// while running.
bool leftByTheAttempt(const std::string& file) {
  // The download's named lock, kept as a file inside a folder whose name starts with "installer-".
  if (file.starts_with("installer-") && file.ends_with("/mutex_for_downloadthread.mutex")) return true;
  const std::string folder = "OrvantaScreenRecorder_setup/";
  const std::string package = folder + "OrvantaScreenRecorder_setup_1.0.0.0.exe";
  // The package, its .db cache and its .xml task file, all inside the package's folder.
  if (file == package || file == package + ".db" || file == package + ".xml") return true;
  // The package's install log, at the top of the temporary folder only.
  if (file.starts_with("Orvanta Screen Recorder_Setup_") && file.ends_with(".log") &&
      file.find('/') == std::string::npos)
    return true;
#ifdef _WIN32
  if (file.starts_with(folder + "~") && file.ends_with(".deleted")) return true;
#endif
  return false;
}

// The package's end is the end of the install, whatever the package did: one that removes its
// own file and one that ends at once without installing anything both count as installed (only
// the start of the product finds out about the second).
TEST_F(InstallWorkerTest, APackageThatRemovesItselfOrEndsAtOnceStillCountsAsInstalled) {
  struct Case { const char* name; bool installsProduct; bool removesItself; bool logs; };
  // The first package installs the product and deletes its own file; the second exits at once
  // without installing or logging.
  const Case cases[] = {{"selfdelete", true, true, true}, {"exitnow", false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh temporary folder per case, so leftovers are checked for this case alone.
    TempDir caseTmp;
    setTempFolder(caseTmp.path());
    platform::removeTree(installFolder);
    serve(bytesOf(c.name));
    config.loadState = 1;  // the record of the bytes now served
    destination = std::make_shared<RecordingDestination>();
    window = std::make_unique<RecordingWindow>();
    EXPECT_EQ(runWorker(), InstallWorker::kInstalled);
    using namespace installmsg;
    EXPECT_EQ(window->messageIds(), (std::vector<unsigned>{kVerifyStarted, kSetupStarted, kInstallFinished}));
    EXPECT_EQ(shared.setupFinished, 1);
    expectInOrder({fragment("Download", "5.ProgramInstall", "First"),
                   fragment("Download", "6.ProgramFinsh", "First"),
                   fragment("Other", "ProductVersion", "1.0.0.0")});
    // The funnel steps for the install phase, in this order.
    expectStepsInOrder({"Installing 0 CoreFuncStart", "Installing 1 ProgramInstall",
                        "Installing 2 ProgramFinsh", "Installing 0 CoreFuncEnd"});
    for (const char* code : {"DL013", "DL014", "DL015", "DL016", "DL017"})
      EXPECT_FALSE(sentAny(fragment("Other", "FlowError", code))) << code;
    EXPECT_EQ(platform::fileExists(productPath()), c.installsProduct);
    EXPECT_EQ(platform::folderExists(installFolder), c.installsProduct);
    EXPECT_EQ(platform::fileExists(packageIn(caseTmp)), !c.removesItself);
    // The cache made for the verified package stays even after the package is gone.
    EXPECT_TRUE(platform::fileExists(packageIn(caseTmp) + ".db")) << "the verified package's cache";
    const auto left = filesUnder(caseTmp.path());
    for (const auto& file : left) EXPECT_TRUE(leftByTheAttempt(file)) << file;
    EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const std::string& f) { return f.ends_with(".log"); }),
              c.logs ? 1 : 0);
    if (c.removesItself) {
      // The cache names a package that is gone: the user's retry fetches and installs it again.
      platform::removeTree(installFolder);
      retried = true;
      destination = std::make_shared<RecordingDestination>();
      window = std::make_unique<RecordingWindow>();
      EXPECT_EQ(runWorker(), InstallWorker::kInstalled);
      expectInOrder({fragment("Download", "4.DownFinsh", "Retry"),
                     fragment("Download", "6.ProgramFinsh", "Retry")});
      EXPECT_TRUE(platform::fileExists(productPath()));
      retried = false;
    }
    // Points back at the fixture's folder before caseTmp is removed at the end of the iteration.
    setTempFolder(tmp.path());
  }
}

#ifndef _WIN32
// The desktop's "open" is xdg-open on Linux. This stand-in, first in the search path, notes what
// it was asked to open and runs it, as a desktop runs an executable it is asked to open.
class ShellOpenStandIn {
public:
  // Saves PATH, writes a shell script that appends its first argument to the opened file and then
  // executes it, marks it executable, and puts its folder first in PATH. EXPECT is used because
  // gtest's ASSERT cannot be used in a constructor.
  ShellOpenStandIn() : oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    const std::string bin = dir_.file("bin");
    EXPECT_TRUE(platform::createFolders(bin));
    const std::string tool = platform::joinPath(bin, "xdg-open");
    EXPECT_TRUE(platform::writeFileAtomic(
        tool, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir_.file("opened") + "'\nexec \"$1\"\n"));
    EXPECT_TRUE(platform::markExecutable(tool));
    setenv("PATH", (bin + ":" + oldPath_).c_str(), 1);
  }
  // Restores the PATH saved at construction.
  ~ShellOpenStandIn() { setenv("PATH", oldPath_.c_str(), 1); }
  // Each line is one argument the script was asked to open; empty when it never ran.
  std::string opened() const { return platform::readFile(dir_.file("opened"), 1 << 16).value_or(""); }

private:
  TempDir dir_;
  std::string oldPath_;
};
#endif

// The shell's stand-in and the log capture make their folders before the fixture points the
// temporary folder at its own.
class UnattendedRunTest : public InstallWorkerTest {
protected:
#ifndef _WIN32
  // Constructed with the fixture object, before SetUp moves the temporary folder, so its folder is
  // made under the original one.
  ShellOpenStandIn shell;
#endif
  // Collects log messages for the whole test, including the numbered Force Exit marks.
  LogCapture log;
};

// An unattended test run (AutoRun) clears the package and its side files after the install,
// starts the installer again through the shell and closes the window; its event log is off.
TEST_F(UnattendedRunTest, ClearsUpStartsTheInstallerAgainAndCloses) {
  serve(bytesOf("good"));
  // AutoRun=1 turns on the unattended run.
  ASSERT_TRUE(dir.write("bm_downloader.cfg", "[Settings]\r\nAutoRun=1\r\n"));
  const std::string module = dir.file("setup_412.exe");
  // The module copied in is the program started again; it writes its process id to the module path
  // plus ".pid".
  ASSERT_TRUE(platform::copyFile(RESTART_PROBE, module));
  ASSERT_TRUE(platform::markExecutable(module));
  const std::string package = packageIn(tmp);
  bool packageAtFinish = false;
  // When the window is asked to record the language, the package and its cache must still exist; a
  // task file is then added, which the clean-up must remove with them.
  window->onNote = [&](const std::string& note) {
    if (note != "language") return;
    packageAtFinish = platform::fileExists(package) && platform::fileExists(package + ".db");
    // A task file as an interrupted earlier attempt leaves one: it goes with the package.
    platform::writeFileAtomic(package + ".xml", "<task/>");
  };
  InstallTimings quick;
  // A short pause before the unattended restart, to keep the test quick.
  quick.autoRunPause = std::chrono::milliseconds(10);
  EXPECT_EQ(runWorker(quick), InstallWorker::kInstalled);

  EXPECT_TRUE(platform::fileExists(productPath()));
  EXPECT_TRUE(packageAtFinish);
  // The package, its task file and its cache are all removed.
  for (const char* side : {"", ".xml", ".db"}) EXPECT_FALSE(platform::fileExists(package + side)) << side;
  std::vector<std::string> marks;
  for (const auto& m : log.messages())
    if (m.starts_with(" Force Exit ")) marks.push_back(m);
  // Exactly eight Force Exit marks, numbered 1 to 8 in order.
  EXPECT_EQ(marks, (std::vector<std::string>{" Force Exit 1", " Force Exit 2", " Force Exit 3", " Force Exit 4",
                                             " Force Exit 5", " Force Exit 6", " Force Exit 7", " Force Exit 8"}));
  const auto notes = window->notes();
  ASSERT_FALSE(notes.empty());
  // Closing the window is the last thing asked.
  EXPECT_EQ(notes.back(), "close");
  using namespace installmsg;
  EXPECT_EQ(window->messageIds(), (std::vector<unsigned>{kVerifyStarted, kSetupStarted, kInstallFinished}));
  // No events and no funnel steps are sent.
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(destination->funnel().empty());

  // The installer started again records its process id; the test ends it.
  std::optional<std::string> pid;
  // Polls up to 600 times at 50 ms, about 30 seconds, for the restarted installer's pid file.
  for (int i = 0; i < 600 && !pid; ++i) {
    pid = platform::readFile(module + ".pid", 64);
    if (!pid) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(pid) << "the installer was not started again";
  const int id = std::atoi(pid->c_str());
  const auto running = platform::processSnapshot().value_or(std::vector<platform::ProcessEntry>{});
  // The pid must belong to a running process named after the module.
  EXPECT_TRUE(std::any_of(running.begin(), running.end(), [&](const platform::ProcessEntry& p) {
    return p.id == id && p.exeName == "setup_412.exe";
  }));
  EXPECT_TRUE(platform::endProcess(id));
#ifndef _WIN32
  // The script received one line, the module path alone.
  EXPECT_EQ(shell.opened(), module + "\n") << "through the shell's open, with the module path alone";
#endif
  // Nothing else was touched: of the package only its folder is left.
  for (const auto& file : filesUnder(tmp.path())) EXPECT_TRUE(leftByTheAttempt(file)) << file;
  // In dir only the settings file, the module, its pid file and the installed product may exist.
  const std::set<std::string> beside = {"bm_downloader.cfg", "setup_412.exe", "setup_412.exe.pid",
                                        "Orvanta Screen Recorder/OrvantaScreenRecorder.exe"};
  for (const auto& file : filesUnder(dir.path())) EXPECT_TRUE(beside.count(file)) << file;
}

}  // namespace
