// The real installer executable started as a child process, beside a helper that holds its
// instance lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "platform/ChildProcess.h"
#include "platform/Files.h"
#include "platform/Target.h"
#include "src/Package/EmbeddedPackage.h"
#include "tests/support/StandInClient.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

std::string sibling(const std::string& name) {
  return platform::joinPath(platform::ownModuleFolder(), name + platform::kExeSuffix);
}

// A private copy of the installer with a temporary folder of its own, so that its logs (beside
// it until the window moves the log into its work folder there) and settings are this test's.
class InstallerCopy {
public:
  explicit InstallerCopy(const std::string& program = "installer") {
    exe_ = dir_.file(std::string("installer") + platform::kExeSuffix);
    EXPECT_TRUE(platform::copyFile(sibling(program), exe_));
    settings("");
  }
  // The settings file: every outside service at the stand-in (the reports of a run are
  // delivered at once), then the given text.
  void settings(const std::string& text) {
    StandInClient standIn;
    std::string hosts = "[Hosts]\r\n";
    for (const char* role : {"ipgeo", "ga4", "ga_collect", "collector", "collector_test", "update",
                             "content", "exception", "connectivity", "site"})
      if (standIn.available()) hosts += std::string(role) + "=" + standIn.base() + "\r\n";
    ASSERT_TRUE(dir_.write("bm_downloader.cfg", hosts + text));
  }
  // The run gets the caller's temporary folder, which is `folder`, instead of its own (a test of
  // where locks go).
  void useCallersTemp(const std::string& folder) {
    ownTemp_ = false;
    tempPath_ = folder;
  }
  // Runs it to the end and returns its logs. Nobody sits at a Windows build's window: the test
  // closes what it shows, a box first, as a person would.
  std::string run() {
    platform::ChildProcess p;
    start(p);
    auto code = waitClosingWindows(p);
    EXPECT_EQ(code, 0);
    return log();
  }
  // Runs it until its logs show the line, then ends it; returns the logs.
  std::string runUntil(const std::string& line) {
    platform::ChildProcess p;
    start(p);
    for (int i = 0; i < 600 && log().find(line) == std::string::npos; ++i) std::this_thread::sleep_for(100ms);
    p.kill();
    return log();
  }
  // The log beside the executable, then those of the work folders in its temporary folder.
  std::string log() const {
    std::string all = platform::readFile(dir_.file("installer.log"), 1 << 20).value_or("");
    for (const auto& folder : platform::listFolder(tempPath_))
      for (const auto& file : platform::listFolder(platform::joinPath(tempPath_, folder.name)))
        if (file.name.size() > 4 && file.name.substr(file.name.size() - 4) == ".log")
          all += platform::readFile(platform::joinPath(platform::joinPath(tempPath_, folder.name), file.name), 1 << 20).value_or("");
    return all;
  }

private:
#ifdef _WIN32
  static std::optional<int> waitClosingWindows(platform::ChildProcess& p) {
    for (int i = 0; i < 180; ++i) {
      if (auto code = p.wait(500ms)) return code;
      HWND box = FindWindowW(L"MESSAGEBOX_UI_Frame", nullptr);
      HWND main = FindWindowW(L"BM_UI_Frame_512", nullptr);
      if (box) PostMessageW(box, WM_CLOSE, 0, 0);
      else if (main && i >= 2) PostMessageW(main, WM_CLOSE, 0, 0);
    }
    return p.wait(1s);
  }
#else
  static std::optional<int> waitClosingWindows(platform::ChildProcess& p) { return p.wait(90s); }
#endif
  void start(platform::ChildProcess& p) {
    if (!ownTemp_) {
      EXPECT_TRUE(p.start(exe_, {}));
      return;
    }
    const char* names[] = {"TMPDIR", "TMP", "TEMP"};
    std::string saved[3];
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(names[i]);
      saved[i] = value ? value : "";
      setVariable(names[i], tmp_.path());
    }
    EXPECT_TRUE(p.start(exe_, {}));
    for (int i = 0; i < 3; ++i) setVariable(names[i], saved[i]);
  }
  static void setVariable(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    if (value.empty()) ::unsetenv(name);
    else ::setenv(name, value.c_str(), 1);
#endif
  }

  TempDir dir_, tmp_;
  std::string exe_;
  bool ownTemp_ = true;
  std::string tempPath_ = tmp_.path();
};

#ifndef _WIN32
// Locks live in the runtime folder when there is one, else under the temporary folder: give
// every process of these tests the same runtime folder, so that a run with a temporary folder
// of its own still meets the locks of the holders.
const bool kSharedRuntimeFolder = [] {
  static TempDir runtime;
  return ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1) == 0;
}();
#endif

// A helper process that holds something named until it is killed: the instance lock
// (lock_holder) or, on Windows, a window of a given class (window_holder).
class Holder {
public:
  Holder(const std::string& helper, const std::string& name) {
    marker_ = dir_.file("held");
    EXPECT_TRUE(process_.start(sibling(helper), {name, marker_}));
    for (int i = 0; i < 1000 && !platform::fileExists(marker_); ++i) std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(platform::fileExists(marker_)) << helper << " never took " << name;
  }
  void kill() { process_.kill(); }

private:
  TempDir dir_;
  std::string marker_;
  platform::ChildProcess process_;
};

bool contains(const std::string& log, const std::string& line) {
  return log.find(line) != std::string::npos;
}

TEST(InstanceAdmissionTest, SecondInstanceLeavesAtOnceAndTheNextRunsAfterTheHolderDies) {
  InstallerCopy installer;
  Holder holder("lock_holder", "QMR_Downloader_512");
  std::string refused = installer.run();
  EXPECT_TRUE(contains(refused, " Already exist instance, id is: 512")) << refused;
  EXPECT_FALSE(contains(refused, "OnClose()...")) << refused;
  EXPECT_FALSE(contains(refused, " Wait exit 1")) << refused;

  holder.kill();
  InstallerCopy next;
  std::string ran = next.run();
  EXPECT_FALSE(contains(ran, "Already exist instance")) << ran;
  // Nobody is at the headless window: it closes once nothing happens, like a person leaving.
  for (const char* line : {" Request For Product Config -- [Downloader Id]: 512 [Site Id]: 412",
                           "OnClose()...", " Wait exit 1", " Wait exit 2", " Wait exit 3"}) {
    EXPECT_TRUE(contains(ran, line)) << line << "\n" << ran;
  }
  EXPECT_LT(ran.find(" Wait exit 1"), ran.find(" Wait exit 2"));
  EXPECT_LT(ran.find(" Wait exit 2"), ran.find(" Wait exit 3"));
}

TEST(InstanceAdmissionTest, AutoRunIgnoresTheHeldLock) {
  InstallerCopy installer;
  installer.settings("[Settings]\r\nAutoRun=1\r\n");
  Holder holder("lock_holder", "QMR_Downloader_512");
  // Admitted, the unattended window presses install by itself.
  std::string log = installer.runUntil(" Click install button");
  EXPECT_FALSE(contains(log, "Already exist instance")) << log;
  EXPECT_TRUE(contains(log, " Click install button")) << log;
}

#ifndef _WIN32
// Nobody can tell whether another instance runs when the lock cannot be opened: the installer
// says so in its log and stays out rather than download beside a possible first instance.
TEST(InstanceAdmissionTest, ALockThatCannotBeOpenedKeepsItOut) {
  InstallerCopy installer;
  TempDir tmp;
  installer.useCallersTemp(tmp.path());
  // The per-user lock folder's name is taken by a file.
  ASSERT_TRUE(tmp.write("installer-" + std::to_string(::geteuid()), "garbage"));
  const char* oldTmp = std::getenv("TMPDIR");
  const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedTmp = oldTmp ? oldTmp : "", savedRuntime = oldRuntime ? oldRuntime : "";
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  ::unsetenv("XDG_RUNTIME_DIR");
  std::string log = installer.run();
  if (oldTmp) ::setenv("TMPDIR", savedTmp.c_str(), 1); else ::unsetenv("TMPDIR");
  if (oldRuntime) ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  EXPECT_TRUE(contains(log, " Instance lock unavailable, id is: 512")) << log;
  EXPECT_FALSE(contains(log, "OnClose()...")) << log;
}
#endif

TEST(InstanceAdmissionTest, LockOfAnotherIdentifierDoesNotStopIt) {
  InstallerCopy installer;
  Holder holder("lock_holder", "QMR_Downloader_513");
  EXPECT_TRUE(contains(installer.run(), "OnClose()..."));
}

TEST(InstanceAdmissionTest, RunningWindowOfTheSameIdentifierTakesOver) {
  if (!platform::kIsWindows) GTEST_SKIP() << "the Linux build is headless: there are no windows to find";
  Holder window("window_holder", "BM_UI_Frame_512");
  InstallerCopy installer;
  std::string log = installer.run();
  EXPECT_FALSE(contains(log, " Request For Product Config")) << log;  // no window of its own
  EXPECT_FALSE(contains(log, "Already exist instance")) << log;  // it never got to the lock

  InstallerCopy autoRun;  // with AutoRun the window is not looked for
  autoRun.settings("[Settings]\r\nAutoRun=1\r\n");
  EXPECT_TRUE(contains(autoRun.runUntil(" Click install button"), " Click install button"));
}

// A variant whose package forbids the country the geolocation stand-in answers: the box of
// kind 14, the "CountryStartupForbided" event, no start-up work, and the ordered end.
TEST(RegionRefusalTest, AForbiddenCountryGetsItsBoxAndEnds) {
  StandInClient standIn;
  ASSERT_TRUE(standIn.available()) << "run through ctest: no stand-in";
  standIn.reset();
  standIn.mode("country", "US");
  InstallerCopy installer("installer_refusing");
  const std::string log = installer.run();
  for (const char* line : {" ShowMsgBox: 14", " Error Msg Box Tip: 14", "OnClose()...", " Wait exit 3"})
    EXPECT_TRUE(contains(log, line)) << line << "\n" << log;
  EXPECT_FALSE(contains(log, " Click install button")) << log;
  std::vector<std::string> actions;
  for (const auto& hit : standIn.recorded("/g/collect")) actions.push_back(hit["target"].asString());
  auto sent = [&](const char* action) {
    return std::any_of(actions.begin(), actions.end(), [&](const std::string& t) {
      return t.find(std::string("ep.bm_action=") + action) != std::string::npos;
    });
  };
  EXPECT_TRUE(sent("CountryStartupForbided"));
  EXPECT_TRUE(sent("Start"));  // the crash-rate start goes out everywhere
  EXPECT_FALSE(sent("1.Launch"));
  EXPECT_TRUE(standIn.recorded("/queryDownloader").empty()) << "no start-up query where refused";
}

// This test executable carries no package, like an executable without the resource.
TEST(EmbeddedPackageTest, ExecutableWithoutPackageOpensNone) {
  EXPECT_FALSE(openEmbeddedPackage(nullptr, false));
  EXPECT_FALSE(openEmbeddedPackage(nullptr, true));
  PackageHandle none;
  EXPECT_FALSE(findPackageEntry(none, "configure/configure.xml", true));
}

}  // namespace
