// The demo packages as real processes: started with the installer's exact command-line text,
// they install their product, log what they understood, and the product runs; each fault
// variant misbehaves as its name says.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "demo/ProgramFile.h"
#include "platform/ChildProcess.h"
#include "platform/Process.h"
#include "platform/Files.h"
#include "platform/Target.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

namespace {

using namespace std::chrono_literals;

std::string sibling(const std::string& name) {
  return platform::joinPath(platform::ownModuleFolder(), name + platform::kExeSuffix);
}

// Large enough for a package built with the sanitizers, which is several MiB.
std::string readText(const std::string& path) { return platform::readFile(path, 1 << 26).value_or(""); }

// The main package's command line as the install worker composes it: a backslash before the
// folder's closing quote, the log path quoted, the tracking value after a blank.
std::string installerCommandLine(const std::string& folder, const std::string& log,
                                 const std::string& track) {
  return " /VERYSILENT /SP- /NORESTART /DIR=\"" + folder + "\\\" /LANG=ja /LOG=\"" + log +
         "\" /sptrack " + track;
}

// A sub-program's: its own folder under the install folder, no trailing backslash, "null".
std::string subProgramCommandLine(const std::string& folder, const std::string& log) {
  return " /VERYSILENT /SP- /NORESTART /DIR=\"" + folder + "\" /LANG=ja /LOG=\"" + log +
         "\" /sptrack null";
}

// Started as the installer starts a package: the raw command line, unchanged on Windows and
// split by the Windows runtime's rules on Linux.
int runToEnd(const std::string& exe, const std::string& commandLine) {
  Watchdog watchdog("package " + exe, 300s);
  platform::Process process;
  if (!process.start(exe, commandLine)) return -1;
  if (process.wait(240s) != platform::Process::Wait::Ended) return -2;
  return process.exitCode().value_or(-2);
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct Package {
  const char* target;
  const char* productBuild;  // the product executable as built beside the tests
  const char* installName;
  const char* productName;
  bool subProgram;
};

TEST(DemoPackage, InstallsItsProductFromTheInstallersCommandLineAndTheProductRuns) {
  const Package packages[] = {
      {"demo_package", "OrvantaScreenRecorder", "OrvantaScreenRecorder.exe",
       "Orvanta Screen Recorder", false},
      {"demo_subpackage_clip_editor", "OrvantaClipEditor", "OrvantaClipEditor.exe",
       "Orvanta Clip Editor", true},
      {"demo_subpackage_audio_recorder", "OrvantaAudioRecorder", "OrvantaAudioRecorder.exe",
       "Orvanta Audio Recorder", true},
  };
  for (const Package& p : packages) {
    SCOPED_TRACE(p.target);
    // The installer refuses a downloaded package under 1 MiB.
    EXPECT_GE(readText(sibling(p.target)).size(), 1048576u);
    TempDir tmp;
    std::string installFolder = tmp.file("Orvanta 画面 録画");
    std::string folder = p.subProgram ? platform::joinPath(installFolder, "sub tool") : installFolder;
    std::string log = tmp.file(std::string(p.productName) + "_Setup_20261213081500.log");
    std::string track = p.subProgram ? "null" : "\"Orvanta_setup_512.exe\"";
    std::string command = p.subProgram ? subProgramCommandLine(folder, log)
                                       : installerCommandLine(folder, log, track);
    ASSERT_EQ(runToEnd(sibling(p.target), command), 0);

    std::string installed = platform::joinPath(folder, p.installName);
    std::string product = readText(sibling(p.productBuild));
    ASSERT_FALSE(product.empty());
    EXPECT_EQ(readText(installed), product);
    std::string text = readText(log);
    EXPECT_TRUE(contains(text, "Folder (/DIR=): " + folder + "\n")) << text;
    EXPECT_TRUE(contains(text, "Language (/LANG=): ja\n")) << text;
    EXPECT_TRUE(contains(text, p.subProgram ? "Tracking (/sptrack): null\n"
                                            : "Tracking (/sptrack): Orvanta_setup_512.exe\n"))
        << text;
    EXPECT_TRUE(contains(text, "Exit code: 0\n")) << text;

    platform::ChildProcess run;
    ASSERT_TRUE(run.start(installed, {"--from", "a test"}));
    EXPECT_EQ(run.wait(120s), 0);
    std::string runs = readText(installed + ".runs.log");
    EXPECT_TRUE(contains(runs, std::string(p.productName) + " started")) << runs;
    EXPECT_TRUE(contains(runs, "--from \"a test\"")) << runs;
  }
}

class FaultVariant : public ::testing::Test {
protected:
  TempDir tmp;
  std::string folder = tmp.file("Orvanta Screen Recorder");
  std::string log = tmp.file("setup.log");
  std::string product = platform::joinPath(folder, "OrvantaScreenRecorder.exe");
  std::string command = installerCommandLine(folder, log, "null");
};

TEST_F(FaultVariant, ExitNowLeavesNoTrace) {
  EXPECT_EQ(runToEnd(sibling("demo_package_exitnow"), command), 0);
  EXPECT_FALSE(platform::folderExists(folder));
  EXPECT_FALSE(platform::fileExists(log));
}

TEST_F(FaultVariant, NoProductMakesTheFolderWithoutTheExecutable) {
  EXPECT_EQ(runToEnd(sibling("demo_package_noproduct"), command), 0);
  EXPECT_TRUE(platform::folderExists(folder));
  EXPECT_FALSE(platform::fileExists(product));
  EXPECT_TRUE(contains(readText(log), "Product executable left out: " + product)) << readText(log);
}

TEST_F(FaultVariant, SelfDeleteInstallsAndRemovesItsOwnFile) {
  // A copy, as the installer runs a downloaded file: the build's own stays.
  std::string package = tmp.file(std::string("Orvanta_setup") + platform::kExeSuffix);
  ASSERT_TRUE(platform::copyFile(sibling("demo_package_selfdelete"), package));
  ASSERT_TRUE(demo::makeExecutable(package));
  EXPECT_EQ(runToEnd(package, command), 0);
  EXPECT_TRUE(platform::fileExists(product));
  EXPECT_FALSE(platform::fileExists(package));
  EXPECT_TRUE(contains(readText(log), "Removed own file: ")) << readText(log);
}

TEST_F(FaultVariant, HangNeverEndsAndInstallsNothing) {
  Watchdog watchdog("hanging package test", 300s);
  platform::Process process;
  ASSERT_TRUE(process.start(sibling("demo_package_hang"), command));
  // Its last line says it has settled into waiting; it has not ended by then and never will.
  while (!contains(readText(log), "Waiting without end")) {
    ASSERT_EQ(process.wait(50ms), platform::Process::Wait::TimedOut) << readText(log);
  }
  EXPECT_EQ(process.wait(0ms), platform::Process::Wait::TimedOut);
  EXPECT_TRUE(process.terminate());
  EXPECT_FALSE(platform::fileExists(product));
  EXPECT_TRUE(contains(readText(log), "Language (/LANG=): ja\n"));
}

TEST_F(FaultVariant, WithoutAFolderNothingIsInstalled) {
  EXPECT_EQ(runToEnd(sibling("demo_package"), " /VERYSILENT /SP- /LOG=\"" + log + "\" /sptrack null"), 1);
  EXPECT_TRUE(contains(readText(log), "No /DIR= given")) << readText(log);
}

#ifndef _WIN32
// A launcher that hands over the arguments a Windows C runtime would make of the text.
TEST(DemoPackage, AcceptsTheRuntimeSplitOfTheCommandLine) {
  TempDir tmp;
  std::string folder = tmp.file("a b");
  std::string log = tmp.file("my dir/x.log");
  ASSERT_TRUE(platform::createFolders(tmp.file("my dir")));
  platform::ChildProcess process;
  ASSERT_TRUE(process.start(sibling("demo_package"),
                            {"/VERYSILENT", "/SP-", "/NORESTART",
                             "/DIR=" + folder + "\" /LANG=ko /LOG=" + tmp.file("my"),
                             "dir/x.log /sptrack null"}));
  ASSERT_EQ(process.wait(240s), 0);
  EXPECT_TRUE(platform::fileExists(platform::joinPath(folder, "OrvantaScreenRecorder.exe")));
  EXPECT_TRUE(contains(readText(log), "Language (/LANG=): ko\n")) << readText(log);
}
#endif

}  // namespace
