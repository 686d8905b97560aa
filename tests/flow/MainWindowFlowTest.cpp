// The main window's side of an install, headless, on real parts: a person's clicks on the
// shipped layout start the install worker, which asks the update-service stand-in, downloads
// the demo package signed at build time, verifies and installs it; the window follows the
// worker's messages to the result page, and the start button starts the installed product.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/Files.h"
#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/CUpdateService.h"
#include "src/Common/CCdnFailureCounter.h"
#include "src/Common/CDiskSpaceCheck.h"
#include "src/Common/CDownloadSource.h"
#include "src/Common/CPackageNaming.h"
#include "src/Common/CRegionCheck.h"
#include "src/Common/CSystemVolumeSpace.h"
#include "src/Common/IMessageBoxes.h"
#include "src/Common/InstallMessages.h"
#include "src/Common/InstallUIMainWnd.h"
#include "src/Common/SubProgramList.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "platform/Registry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MapConfigSource.h"
#include "tests/support/ProductRunLog.h"
#include "tests/support/RecordedEventLog.h"
#include "tests/support/StandInClient.h"
#include "tests/support/TempDir.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/Combo.h"
#include "toolkit/Container.h"
#include "toolkit/Option.h"
#include "toolkit/Progress.h"
#include "toolkit/TabLayout.h"

namespace {

// Answers every box with its first button (or the one a test chooses), as a person reading it
// would, and remembers which.
class AnsweringBoxes : public IMessageBoxes {
public:
  // Records the box's kind before answering, so `kinds` lists every box in the order shown, and
  // returns whatever `answer` holds at that moment; a test sets `answer` before the call that
  // raises the box.
  int ShowMessageBox(int kind, bool) override {
    kinds.push_back(kind);
    return answer;
  }
  // A plain box has no kind, so it is logged as 0; a test that expects `kinds` to be empty
  // therefore also fails when a plain box appears.
  void ShowPlainBox(const std::string&, const std::string&) override { kinds.push_back(0); }
  std::vector<int> kinds;
  int answer = 1;
};

// True when `wanted` appears in this order among `all`, with anything between.
template <typename T>
bool appearInOrder(const std::vector<T>& all, const std::vector<T>& wanted) {
  // `at` counts how many of `wanted` have matched so far, and each item of `all` can match only
  // the next one. Example: all = {a, x, b, c}, wanted = {a, c}: a gives at = 1, x and b are not c,
  // c gives at = 2, so the result is true. A repeated item in `wanted` must appear that many times
  // in `all`.
  std::size_t at = 0;
  for (const auto& item : all)
    if (at < wanted.size() && item == wanted[at]) ++at;
  return at == wanted.size();
}

// Members are built in declaration order, so `dir` and `tmp` exist before `installFolder` and
// `settings` use them. `oldTemp` is read at construction, before SetUp moves the temp folder, so
// TearDown can put it back. `space`, `source` and `window` start empty and are made by open() or
// by the test itself.
class MainWindowFlowTest : public ToolkitFixture {
protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    host_->setIdleLimit(std::chrono::seconds(60));
    // If `standIn` is unavailable, the test stops here, before any window exists.
    ASSERT_TRUE(standIn.available()) << "run through ctest: no stand-in";
    // Clears `standIn` so that modes and recorded requests from an earlier test do not carry into
    // this one.
    standIn.reset();
    // Points the process temp folder at `tmp`, so files the installer writes there stay inside a
    // folder the test owns.
    setTemp(tmp.path());
    // All three service addresses are the same `standIn.base()`.
    config.useUpdateService(CUpdateService(standIn.base(), standIn.base(), standIn.base(), false, false));
    // Reads `labels`, so every label must already be in the map at this point.
    config.loadUiConfig(labels);
  }
  void TearDown() override {
    // The window is destroyed first, while the temp folder still points at `tmp` and the fixture's
    // host is still up.
    window.reset();
    setTemp(oldTemp);
    ToolkitFixture::TearDown();
  }
  // On Windows TMP is set with `_putenv_s`; elsewhere TMPDIR is set with overwrite flag 1,
  // replacing any value already there.
  void setTemp(const std::string& folder) {
#ifdef _WIN32
    _putenv_s("TMP", folder.c_str());
#else
    setenv("TMPDIR", folder.c_str(), 1);
#endif
  }
  // Copies a package built under FLOW_PACKAGES to the single file name the downloads fetch from
  // `standIn`. Serving another package only takes another call, and the retry test depends on
  // this. The read is capped at 1 << 26 bytes (64 MiB). A failed ASSERT here returns from serve
  // only, not from the test.
  void serve(const std::string& name) {
    const auto bytes = platform::readFile(platform::joinPath(FLOW_PACKAGES, name + ".exe"), 1 << 26);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::writeFileAtomic(
        platform::joinPath(standIn.filesDir(), "OrvantaScreenRecorder_setup.exe"), *bytes));
  }
  // Builds a fresh disk space check and download source on each call, both sending to `events`;
  // the download source's callback always returns false. The signing check takes the CA file under
  // TEST_PKI and accepts only "Zelvik Test Publisher", so the "wrong" package, signed by another
  // publisher, fails verification.
  void open(StartupServices startup = {}) {
    space = std::make_unique<CDiskSpaceCheck>(volumes, events.log(), tmp.path());
    source = std::make_unique<CDownloadSource>(cdnFailures, labels, events.log(), [] { return false; });
    InstallServices services{config, labels, events.log(), settings, *space, naming, *source,
                             subPrograms, {std::string(TEST_PKI) + "/ca.pem", {"Zelvik Test Publisher"}},
                             standIn.base(), dir.file("setup_412.exe")};
    window = std::make_unique<InstallUIMainWnd>(services, boxes, InstallTimings{}, std::move(startup));
    // Creates the window at full size, 650 by 571; the start page then shrinks it, as
    // TheStartPageFollowsConsentSettingsAndThePackage checks.
    ASSERT_TRUE(window->Create(nullptr, "installer", {}, {0, 0, 650, 571}));
    // Sets the install path to `dir`; the tests expect the product in `installFolder`, a subfolder
    // named like Software_name.
    window->FindControl("install_file_path_edit")->setText(dir.path());
  }
  // Goes through the paint manager, so the click takes the same path as a person's; returns false
  // if the click did not land.
  bool click(const char* name) { return window->paintManager().click(window->FindControl(name)); }
  // Returns -1 when the name is not a TabLayout, so it never matches an expected page of 0 or 1.
  int page(const char* tab) {
    auto* layout = dynamic_cast<ui::TabLayout*>(window->FindControl(tab));
    return layout ? layout->currentSel() : -1;
  }
  bool visible(const char* name) { return window->FindControl(name)->isVisibleInTree(); }
  std::string product() const { return platform::joinPath(installFolder, "OrvantaScreenRecorder.exe"); }

  TempDir dir, tmp;
  std::string oldTemp = platform::tempFolder();
  std::string installFolder = dir.file("Orvanta Screen Recorder");
  StandInClient standIn;
  MapConfigSource labels{{"Downloader_id", "512"},
                         {"Software_name", "Orvanta Screen Recorder"},
                         {"Extra_download_url", "https://dl.example.com/OrvantaScreenRecorder_setup.exe"},
                         {"Process_name", "OrvantaScreenRecorder.exe"},
                         {"NeedStart_flag", "0"},
                         {"admin_flag", "1"}};
  LocalSettings settings{dir.path()};
  CConfigure config;
  SubProgramList subPrograms;
  RecordedEventLog events;
  CSystemVolumeSpace volumes;
  CPackageNaming naming{labels};
  CCdnFailureCounter cdnFailures{"Orvanta Screen Recorder"};
  std::unique_ptr<CDiskSpaceCheck> space;
  std::unique_ptr<CDownloadSource> source;
  AnsweringBoxes boxes;
  std::unique_ptr<InstallUIMainWnd> window;
};

TEST_F(MainWindowFlowTest, InstallClickedThroughToTheStartedProduct) {
  serve("good");
  open();
  // Page 0 of main_tablayout is the start page before the install and the result page after it.
  ASSERT_EQ(page("main_tablayout"), 0);
  ASSERT_TRUE(click("install_btn"));
  EXPECT_EQ(page("main_tablayout"), 1) << "the progress page while the worker runs";
  // The worker's return to page 0 marks the end of the attempt.
  ASSERT_TRUE(host_->runUntil([&] { return page("main_tablayout") == 0; }));
  EXPECT_TRUE(visible("start_app"));
  EXPECT_FALSE(visible("layout_install_fail"));
  EXPECT_TRUE(platform::fileExists(product()));
  EXPECT_GE(window->progress(), 90);
  // A good package raises no box of any kind, including plain boxes.
  EXPECT_TRUE(boxes.kinds.empty());

  ASSERT_TRUE(click("start_app"));
  // The launch is already pending right after the click.
  EXPECT_TRUE(window->launchPending());
  EXPECT_TRUE(startedWithin(product(), std::chrono::seconds(30)));
  const auto sent = events.events();
  const std::vector<std::string> wanted = {"2.DownStart", "3.Downloading...", "4.DownFinsh",
                                           "5.ProgramInstall", "6.ProgramFinsh"};
  // Does the same subsequence check as appearInOrder, but compares only the action, the second
  // field of each event.
  std::size_t at = 0;
  for (const auto& e : sent)
    if (at < wanted.size() && std::get<1>(e) == wanted[at]) ++at;
  EXPECT_EQ(at, wanted.size()) << "the funnel steps in order";
  // Without a launch animation these two go out at once, ahead of whatever is still queued.
  for (const char* step : {"7.ProgramLaunch", "9.StartWindow"})
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [&](const Event& e) { return std::get<1>(e) == step; }), 1)
        << step;
}

TEST_F(MainWindowFlowTest, AFailedAttemptShowsItsBoxAndTheRetryInstalls) {
  // The "wrong" package fails verification, which is what produces signature box 7.
  serve("wrong");
  open();
  ASSERT_TRUE(click("install_btn"));
  ASSERT_TRUE(host_->runUntil([&] { return page("main_tablayout") == 0; }));
  EXPECT_EQ(boxes.kinds, std::vector<int>{7}) << "the signature box";
  EXPECT_TRUE(visible("layout_install_fail"));
  EXPECT_FALSE(platform::fileExists(product()));

  serve("good");
  standIn.mode("product_md5", "");
  // Retry goes straight to the progress page, and this time the worker downloads the good package
  // just served.
  ASSERT_TRUE(click("retry_btn"));
  EXPECT_EQ(page("main_tablayout"), 1);
  ASSERT_TRUE(host_->runUntil([&] { return page("main_tablayout") == 0; }));
  EXPECT_FALSE(visible("layout_install_fail"));
  EXPECT_TRUE(platform::fileExists(product()));
  const auto sent = events.events();
  // Matches action and label together, because the same action carries a different label on the
  // first attempt and on the retry.
  auto has = [&](const char* action, const char* label) {
    for (const auto& e : sent)
      if (std::get<1>(e) == action && std::get<2>(e) == label) return true;
    return false;
  };
  EXPECT_TRUE(has("8-1.ClickTryAgain", "First"));
  EXPECT_TRUE(has("5.ProgramInstall", "Retry"));
}

// The window's own start, where the installer may run and where it may not: the crash-rate
// start always, the machine facts once per machine, the launch and the time to show only where
// the region check lets the installer run.
TEST_F(MainWindowFlowTest, StartEventsFollowTheRegionAndTheMachineFactsGoOutOnce) {
  // Held across all three cases, so the GA_PC mark each case writes and reads stays within this
  // redirect.
  platform::RegistryRedirect registry;
  struct Case {
    const char* country;   // of the geolocation stand-in; "US" is forbidden
    bool factsSentBefore;  // GA_PC is "1" already
    bool launch, facts;
  } cases[] = {{"DE", false, true, true}, {"DE", true, true, false}, {"US", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country + std::string(c.factsSentBefore ? " facts sent before" : ""));
    ASSERT_TRUE(platform::writeRegistryText(platform::RegistryRoot::LocalMachine,
                                            "SOFTWARE\\Brindlemoor\\Downloader2.5.0", "GA_PC",
                                            c.factsSentBefore ? "1" : ""));
    // Reset for each case, so `recorded("/queryDownloader")` sees only this case's requests.
    standIn.reset();
    standIn.mode("country", c.country);
    // Each case records into its own log, so events from earlier cases cannot satisfy its checks.
    RecordedEventLog own;
    config.ForbidCountries = {"US"};
    CRegionCheck region(&config, standIn.base());
    space = std::make_unique<CDiskSpaceCheck>(volumes, own.log(), tmp.path());
    source = std::make_unique<CDownloadSource>(cdnFailures, labels, own.log(), [] { return false; });
    InstallServices services{config, labels, own.log(), settings, *space, naming, *source,
                             subPrograms, {}, standIn.base(), dir.file("setup_412.exe")};
    StartupServices startup;
    startup.region = &region;
    startup.crossEndBase = standIn.base();
    startup.ownFileName = "setup_412.exe";
    window = std::make_unique<InstallUIMainWnd>(services, boxes, InstallTimings{}, startup);
    ASSERT_TRUE(window->Create(nullptr, "installer", {}, {0, 0, 650, 571}));
    // Destroying the window waits for its start-up threads, so every start-up event is in `own`
    // before the checks below.
    window.reset();  // waits for the start-up threads
    std::vector<std::string> actions;
    for (const auto& e : own.events()) actions.push_back(std::get<0>(e) + "/" + std::get<1>(e));
    auto has = [&](const char* a) { return std::find(actions.begin(), actions.end(), a) != actions.end(); };
    ASSERT_FALSE(actions.empty());
    // The crash-rate start comes first in all cases, the US case included.
    EXPECT_EQ(actions.front(), "CrashRate/Start");
    EXPECT_EQ(has("Download/1.Launch"), c.launch);
    EXPECT_EQ(has("Other/ClickToShowTime"), c.launch);
    for (const char* fact : {"PC/SysOS", "PC/SysLanguage", "PC/SysScreenResolution"})
      EXPECT_EQ(has(fact), c.facts) << fact;
    const auto mark = platform::readRegistryText(platform::RegistryRoot::LocalMachine,
                                                 "SOFTWARE\\Brindlemoor\\Downloader2.5.0", "GA_PC");
    // Traced: DE with no mark leaves "1" because the launch sets it; DE with the mark keeps "1";
    // US with no mark stays empty.
    EXPECT_EQ(mark.value_or(""), c.launch || c.factsSentBefore ? "1" : "");
    // Where the installer may run, the start-up query asked the update service.
    EXPECT_EQ(!standIn.recorded("/queryDownloader").empty(), c.launch);
  }
}

TEST_F(MainWindowFlowTest, TheStartPageFollowsConsentSettingsAndThePackage) {
  // Set before open() so the language combo is filled from it, in this order.
  config.Language_str = {"en", "ja"};
  open();
  EXPECT_EQ(window->bannerCount(), 3) << "skin/anima holds 1.png to 3.png";
  auto* dots = dynamic_cast<ui::Container*>(window->FindControl("hor_option"));
  ASSERT_NE(dots, nullptr);
  // The layout defines five dots; only one stays for each picture.
  EXPECT_EQ(dots->count(), 3) << "the layout's five dots pruned to the pictures";
  auto* combo = dynamic_cast<ui::Container*>(window->FindControl("language_combox"));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemAt(0)->userData(), "en");
  EXPECT_EQ(combo->itemAt(1)->userData(), "ja");
  EXPECT_EQ(window->bounds().height(), 371) << "the compact start page";

  auto* consent = dynamic_cast<ui::Option*>(window->FindControl("license_checkbox"));
  ASSERT_NE(consent, nullptr);
  // The checkbox's first state is read rather than assumed. Each click flips whether install is
  // enabled, so after two clicks the button is back where it started.
  const bool ticked = consent->isSelected();
  ASSERT_TRUE(click("license_checkbox"));
  EXPECT_EQ(window->FindControl("install_btn")->isEnabled(), !ticked);
  ASSERT_TRUE(click("license_checkbox"));
  EXPECT_EQ(window->FindControl("install_btn")->isEnabled(), ticked);

  // Unfolding the settings also selects page 1 of set_layout, and the window grows from 371 to
  // 571.
  ASSERT_TRUE(click("install_setting"));
  EXPECT_EQ(window->bounds().height(), 571) << "the settings unfolded";
  EXPECT_EQ(page("set_layout"), 1);
  ASSERT_TRUE(click("install_setting"));
  EXPECT_EQ(window->bounds().height(), 371) << "folded in again";
}

TEST_F(MainWindowFlowTest, ClosingAsksOnTheStartPageAndReportsWhereItWas) {
  open();
  // Answer 1 keeps the window open.
  boxes.answer = 1;  // "Continue"
  window->CloseWithConfirm();
  // A predicate that is always true only lets work already queued run once.
  host_->runUntil([] { return true; });
  EXPECT_TRUE(window->isAlive());
  ASSERT_EQ(boxes.kinds, std::vector<int>{2});
  EXPECT_STREQ(window->closeCode().code, "close01");

  // The bar's value on the progress page decides the stage.
  dynamic_cast<ui::TabLayout*>(window->FindControl("main_tablayout"))->selectItem(1);
  auto* bar = dynamic_cast<ui::Progress*>(window->FindControl("install_progress"));
  ASSERT_NE(bar, nullptr);
  // Traced: 79 is below 80 and gives close02; 80 and 90 give close04; 91 is above 90 and gives
  // close03.
  const std::pair<int, const char*> stages[] = {{79, "close02"}, {80, "close04"}, {90, "close04"}, {91, "close03"}};
  for (const auto& [value, code] : stages) {
    bar->setValue(value);
    EXPECT_STREQ(window->closeCode().code, code) << value;
  }
  // Back on the start page, so the final close reports close01.
  dynamic_cast<ui::TabLayout*>(window->FindControl("main_tablayout"))->selectItem(0);

  // Answer 2 closes the window.
  boxes.answer = 2;  // "Cancel"
  window->CloseWithConfirm();
  ASSERT_TRUE(host_->runUntil([&] { return !window->isAlive(); }));
  const auto sent = events.events();
  EXPECT_NE(std::find(sent.begin(), sent.end(), Event{"CrashRate", "Close", "close01"}), sent.end());
}

// Unattended runs press install two seconds after the window opens and retry one second after
// a failure page.
TEST_F(MainWindowFlowTest, AutoRunPressesInstallAndThenRetry) {
  // The settings file sits in the install folder `dir` and uses CRLF line ends.
  ASSERT_TRUE(dir.write("bm_downloader.cfg", "[Settings]\r\nAutoRun=1\r\n"));
  // Captured before open(), so the log lines written when the timers fire are caught.
  LogCapture log;
  serve("wrong");  // signed by another publisher: the attempt fails
  open();
  auto clicks = [&](const char* line) {
    const auto lines = log.messages();
    return std::count(lines.begin(), lines.end(), std::string(line));
  };
  EXPECT_EQ(page("main_tablayout"), 0);
  // At 1999 ms nothing is pressed yet; the next 1 ms reaches the two-second mark.
  host_->advance(1999);
  EXPECT_EQ(clicks(" Click install button"), 0);
  host_->advance(1);
  EXPECT_EQ(clicks(" Click install button"), 1);
  ASSERT_TRUE(host_->runUntil([&] { return visible("layout_install_fail"); }));
  EXPECT_EQ(clicks(" User click try again button to retry"), 0);
  host_->advance(1000);
  EXPECT_EQ(clicks(" User click try again button to retry"), 1);
  // The same wrong package is still served, so the retry also ends on the failure page.
  ASSERT_TRUE(host_->runUntil([&] { return visible("layout_install_fail"); }));
}

// The worker's progress is a percentage: a lower value than shown changes nothing, a value out
// of range shows 100 and never wraps round to a negative one.
TEST_F(MainWindowFlowTest, ProgressMessagesNeverGoBackOrPastTheEnd) {
  open();
  // Traced: 40 shows 40; 12 is lower and keeps 40; 250 is out of range and shows 100; the largest
  // uintptr_t also shows 100 rather than a negative value; 0 is lower and keeps 100.
  const std::pair<std::uintptr_t, int> steps[] = {
      {40, 40}, {12, 40}, {250, 100}, {static_cast<std::uintptr_t>(-1), 100}, {0, 100}};
  for (const auto& [sent, shown] : steps) {
    ASSERT_TRUE(window->PostMessage(installmsg::kDownloadProgress, sent));
    host_->pump();
    EXPECT_EQ(window->progress(), shown) << sent;
  }
  // The label never shows the raw out-of-range value.
  EXPECT_EQ(window->FindControl("install_label")->text().find("250"), std::string::npos);
}

// The progress page's carousel: made when the install starts, one slide per packaged picture,
// a click on a dot slides to that picture.
TEST_F(MainWindowFlowTest, TheProgressPageCarouselFollowsItsDots) {
  serve("good");
  open();
  ASSERT_TRUE(click("install_btn"));
  // The carousel exists as soon as install is clicked, without waiting for the worker.
  ASSERT_NE(window->banner(), nullptr);
  EXPECT_EQ(window->banner()->SlideCount(), 3);
  auto* dots = dynamic_cast<ui::Container*>(window->FindControl("hor_option"));
  ASSERT_NE(dots, nullptr);
  // Clicks the third dot, index 2; the slide starts at once and ends on picture 2.
  ASSERT_TRUE(window->paintManager().click(dots->itemAt(2)));
  EXPECT_TRUE(window->banner()->Animating());
  ASSERT_TRUE(host_->runUntil([&] { return !window->banner()->Animating(); }));
  EXPECT_EQ(window->banner()->Current(), 2);
  // Waits for the worker to finish, so the window is not torn down in the middle of an install.
  ASSERT_TRUE(host_->runUntil([&] { return page("main_tablayout") == 0; }));
}

// A package that ends without installing the product: the attempt counts as installed, and the
// start button finds nothing to start, reports it and says so in its box before the window closes.
TEST_F(MainWindowFlowTest, AProductMissingAfterTheInstallIsReportedWhenItShouldStart) {
  serve("noproduct");
  open();
  ASSERT_TRUE(click("install_btn"));
  ASSERT_TRUE(host_->runUntil([&] { return page("main_tablayout") == 0; }));
  EXPECT_FALSE(visible("layout_install_fail")) << "the package's end counts as an install";
  // The package leaves the install folder in place but no product executable in it.
  EXPECT_TRUE(platform::folderExists(installFolder));
  EXPECT_FALSE(platform::fileExists(product()));
  EXPECT_TRUE(boxes.kinds.empty());

  ASSERT_TRUE(click("start_app"));
  EXPECT_EQ(boxes.kinds, std::vector<int>{12}) << "the box of a product that cannot start";
  // The window closes even though the product could not start.
  EXPECT_TRUE(host_->runUntil([&] { return !window->isAlive(); })) << "the window closes either way";
  // These events must appear in this order, each with its label, with other events allowed between
  // them.
  EXPECT_TRUE(appearInOrder(events.events(), {{"Download", "7.ProgramLaunch", ""},
                                              {"Download", "9.StartWindow", "0"},
                                              {"Other", "StartWindowError", "2"},
                                              {"Other", "FlowError", "DL019"}}));
  // The install run's end must come before the start run's steps, and the start run ends with its
  // own CoreFuncEnd.
  EXPECT_TRUE(appearInOrder(events.steps(), {"Installing 2 ProgramFinsh", "Installing 0 CoreFuncEnd",
                                             "Starting 0 CoreFuncStart", "Starting 1 ProgramLaunch",
                                             "Starting 2 StartWindow", "Starting 0 CoreFuncEnd"}));
}

}  // namespace
