// The real installer executable started as a child process, beside a helper that holds its
// instance lock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/ChildProcess.h"
#include "platform/Files.h"
#include "platform/Target.h"
#include "src/Package/EmbeddedPackage.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

std::string sibling(const std::string& name) {
  return platform::joinPath(platform::ownModuleFolder(), name + platform::kExeSuffix);
}

// A private copy of the installer, so that its log and settings file are this test's own.
class InstallerCopy {
public:
  InstallerCopy() {
    exe_ = dir_.file(std::string("installer") + platform::kExeSuffix);
    EXPECT_TRUE(platform::copyFile(sibling("installer"), exe_));
  }
  void settings(const std::string& text) { ASSERT_TRUE(dir_.write("bm_downloader.cfg", text)); }
  // Runs it to the end and returns its log.
  std::string run() {
    platform::ChildProcess p;
    EXPECT_TRUE(p.start(exe_, {}));
    auto code = p.wait(60s);
    EXPECT_EQ(code, 0);
    return platform::readFile(dir_.file("installer.log"), 1 << 20).value_or("");
  }

private:
  TempDir dir_;
  std::string exe_;
};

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
  EXPECT_FALSE(contains(refused, " Configure Load From File!")) << refused;
  EXPECT_FALSE(contains(refused, " Wait exit 1")) << refused;

  holder.kill();
  InstallerCopy next;
  std::string ran = next.run();
  EXPECT_FALSE(contains(ran, "Already exist instance")) << ran;
  for (const char* line : {" Configure Load From File!", " [Downloader Id]:512", " [Site Id]:412",
                           " [Software Name]:Orvanta Screen Recorder",
                           " [Remote Path]:https://www.example.com/downloads/OrvantaScreenRecorder_setup.exe",
                           " [Process Name]:OrvantaScreenRecorder.exe", " Wait exit 1",
                           " Wait exit 2", " Wait exit 3"}) {
    EXPECT_TRUE(contains(ran, line)) << line << "\n" << ran;
  }
  EXPECT_LT(ran.find(" Wait exit 1"), ran.find(" Wait exit 2"));
  EXPECT_LT(ran.find(" Wait exit 2"), ran.find(" Wait exit 3"));
}

TEST(InstanceAdmissionTest, AutoRunIgnoresTheHeldLock) {
  InstallerCopy installer;
  installer.settings("[Settings]\r\nAutoRun=1\r\n");
  Holder holder("lock_holder", "QMR_Downloader_512");
  std::string log = installer.run();
  EXPECT_FALSE(contains(log, "Already exist instance")) << log;
  EXPECT_TRUE(contains(log, " Wait exit 3")) << log;
}

#ifndef _WIN32
// Nobody can tell whether another instance runs when the lock cannot be opened: the installer
// says so in its log and stays out rather than download beside a possible first instance.
TEST(InstanceAdmissionTest, ALockThatCannotBeOpenedKeepsItOut) {
  InstallerCopy installer;
  TempDir tmp;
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
  EXPECT_FALSE(contains(log, " Configure Load From File!")) << log;
}
#endif

TEST(InstanceAdmissionTest, LockOfAnotherIdentifierDoesNotStopIt) {
  InstallerCopy installer;
  Holder holder("lock_holder", "QMR_Downloader_513");
  EXPECT_TRUE(contains(installer.run(), " Configure Load From File!"));
}

TEST(InstanceAdmissionTest, RunningWindowOfTheSameIdentifierTakesOver) {
  if (!platform::kIsWindows) GTEST_SKIP() << "the Linux build is headless: there are no windows to find";
  Holder window("window_holder", "BM_UI_Frame_512");
  InstallerCopy installer;
  std::string log = installer.run();
  EXPECT_FALSE(contains(log, " Configure Load From File!")) << log;
  EXPECT_FALSE(contains(log, "Already exist instance")) << log;  // it never got to the lock

  InstallerCopy autoRun;  // with AutoRun the window is not looked for
  autoRun.settings("[Settings]\r\nAutoRun=1\r\n");
  EXPECT_TRUE(contains(autoRun.run(), " Wait exit 3"));
}

// This test executable carries no package, like an executable without the resource.
TEST(EmbeddedPackageTest, ExecutableWithoutPackageOpensNone) {
  EXPECT_FALSE(openEmbeddedPackage(nullptr, false));
  EXPECT_FALSE(openEmbeddedPackage(nullptr, true));
  PackageHandle none;
  EXPECT_FALSE(findPackageEntry(none, "configure/configure.xml", true));
}

}  // namespace
