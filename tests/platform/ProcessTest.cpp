// Real child processes started from raw command lines: what arguments they receive, how they
// end, and how the list of running processes shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/AsciiCase.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Target.h"
#include "src/FuntionImpl/RunningProduct.h"
#include "tests/platform/ArgEchoRun.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

Args withoutProgramName(Args args) {
  if (!args.empty()) args.erase(args.begin());
  return args;
}

struct ChildCase {
  const char* name;
  std::string arguments;  // appended to the command line after the program name
  Args expected;          // what the child gets after its program name
};

// Cases every Windows C runtime agrees on (a doubled quote inside quotes is read differently by
// older ones, so only the split table above covers it).
const ChildCase kChildCases[] = {
    {"installer switches", R"( /VERYSILENT /SP- /NORESTART /DIR="C:\a b\\" /LANG=en /LOG="C:\t\x.log")",
     {"/VERYSILENT", "/SP-", "/NORESTART", R"(/DIR=C:\a b\)", "/LANG=en", R"(/LOG=C:\t\x.log)"}},
    {"backslash before the closing quote", R"( /DIR="C:\a b\" /LANG=en)", {R"(/DIR=C:\a b" /LANG=en)"}},
    {"escaped quotes and backslashes", R"( a\\\"b "c d\\" e\f)", {R"(a\"b)", R"(c d\)", R"(e\f)"}},
    {"empty argument and tabs", " \"\"\tx", {"", "x"}},
    {"shell characters are plain text", R"( $(id) ;ls `x` & | > out)", {"$(id)", ";ls", "`x`", "&", "|", ">", "out"}},
};

TEST(ProcessTest, ChildReceivesTheArgumentsOfTheRawCommandLine) {
  for (const auto& c : kChildCases) {
    for (bool namedProgram : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (namedProgram ? ", with program name" : ", blank first"));
      ArgEchoRun run;
      std::string helper = ArgEchoRun::helperPath();
      std::string commandLine = namedProgram ? "\"" + helper + "\"" + c.arguments : c.arguments;
      platform::Process p;
      ASSERT_TRUE(p.start(helper, commandLine)) << p.error();
      EXPECT_GT(p.id(), 0);
      ASSERT_EQ(p.wait(60s), platform::Process::Wait::Ended);
      EXPECT_EQ(p.exitCode(), 0);
      auto lines = run.lines();
      ASSERT_TRUE(lines);
      EXPECT_EQ(withoutProgramName(*lines), c.expected);
      EXPECT_EQ(withoutProgramName(platform::splitWindowsCommandLine(commandLine)), c.expected);
    }
  }
}

TEST(ProcessTest, ExitCodeWorkingFolderAndProgramTakenFromTheCommandLine) {
  ArgEchoRun run;
  std::string helper = ArgEchoRun::helperPath();
  platform::Process p;
  ASSERT_TRUE(p.start("", "\"" + helper + "\" --exit=7 --cwd", run.dir().path())) << p.error();
  ASSERT_EQ(p.wait(60s), platform::Process::Wait::Ended);
  EXPECT_EQ(p.exitCode(), 7);
  auto lines = run.lines();
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 4u);
  std::string cwd = (*lines)[3];
  ASSERT_TRUE(cwd.starts_with("cwd:")) << cwd;
  std::error_code ec;
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::u8path(cwd.substr(4)),
                                          std::filesystem::u8path(run.dir().path()), ec))
      << cwd << " vs " << run.dir().path();
}

TEST(ProcessTest, SleepingChildTimesOutAndIsEnded) {
  ArgEchoRun run;
  platform::Process p;
  ASSERT_TRUE(p.start(ArgEchoRun::helperPath(), " --sleep")) << p.error();
  ASSERT_TRUE(run.lines());  // it runs and is now asleep
  EXPECT_EQ(p.wait(200ms), platform::Process::Wait::TimedOut);
  EXPECT_FALSE(p.exitCode());
  ASSERT_TRUE(p.terminate());
  EXPECT_TRUE(p.exitCode());
  EXPECT_EQ(p.wait(0ms), platform::Process::Wait::Ended);
}

TEST(ProcessTest, NothingStartedGivesAnErrorAndAFailedWait) {
  TempDir dir;
  LogCapture log;
  platform::Process p;
  EXPECT_FALSE(p.start(dir.file(std::string("missing") + platform::kExeSuffix), " x"));
  EXPECT_FALSE(p.error().empty());
  EXPECT_EQ(p.wait(0ms), platform::Process::Wait::Failed);
  EXPECT_FALSE(p.terminate());
  auto messages = log.messages();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
    return m.starts_with(" Process start failed: ");
  }));
}

#ifndef _WIN32
TEST(ProcessTest, ChildGetsNoDescriptorOfOursBeyondStandardOnes) {
  ArgEchoRun run;
  std::string leaked = run.dir().file("inheritable");
  ASSERT_TRUE(platform::writeFileAtomic(leaked, "x"));
  int fd = ::open(leaked.c_str(), O_RDONLY);  // deliberately without close-on-exec
  ASSERT_GE(fd, 0);
  platform::Process p;
  ASSERT_TRUE(p.start(ArgEchoRun::helperPath(), " --fds")) << p.error();
  ASSERT_EQ(p.wait(60s), platform::Process::Wait::Ended);
  ::close(fd);
  auto lines = run.lines();
  ASSERT_TRUE(lines);
  for (const auto& line : *lines) EXPECT_FALSE(line.starts_with("fd:")) << line;
}
#endif

TEST(ProcessTest, SnapshotFindsTheRunningChildByItsExactName) {
  ArgEchoRun run;
  const std::string name = std::string("ArgEchoProbe") + platform::kExeSuffix;
  std::string exe = run.helperCopy("ArgEchoProbe");
  ASSERT_FALSE(exe.empty());
  platform::Process p;
  ASSERT_TRUE(p.start(exe, " --sleep")) << p.error();
  ASSERT_TRUE(run.lines());

  auto snapshot = platform::processSnapshot();
  ASSERT_TRUE(snapshot);
  auto byName = [&](const std::string& n) {
    return std::count_if(snapshot->begin(), snapshot->end(), [&](const platform::ProcessEntry& e) {
      return e.exeName == n && e.id == p.id();
    });
  };
  EXPECT_EQ(byName(name), 1);

  LogCapture log;
  platform::ProcessEntry match;
  EXPECT_FALSE(FuntionImpl::AppIsRunningIn(snapshot, name, &match));
  EXPECT_EQ(match.id, p.id());
  EXPECT_EQ(match.exeName, name);
  EXPECT_EQ(log.messages(), std::vector<std::string>{name + "," + name + "ID:" + std::to_string(p.id())});
  // A name that differs only in letter case is another program.
  for (const std::string& other : {platform::asciiLower(name), platform::asciiUpper(name)}) {
    EXPECT_TRUE(FuntionImpl::AppIsRunningIn(snapshot, other, nullptr)) << other;
  }
  ASSERT_TRUE(p.terminate());
}

TEST(ProcessTest, AppIsRunningSkipsTheFirstEntryAndNeedsASnapshot) {
  using Snapshot = std::vector<platform::ProcessEntry>;
  platform::ProcessEntry untouched{"none", -5};
  // The first entry is the system's idle process on Windows, never compared.
  EXPECT_TRUE(FuntionImpl::AppIsRunningIn(Snapshot{{"app.exe", 0}, {"other.exe", 4}}, "app.exe", &untouched));
  EXPECT_FALSE(FuntionImpl::AppIsRunningIn(Snapshot{{"idle", 0}, {"other.exe", 4}, {"app.exe", 9}}, "app.exe",
                                           &untouched));
  EXPECT_EQ(untouched.id, 9);
  // No list (or an empty one) stops the installation without naming a process.
  platform::ProcessEntry none{"none", -5};
  EXPECT_FALSE(FuntionImpl::AppIsRunningIn(std::nullopt, "app.exe", &none));
  EXPECT_FALSE(FuntionImpl::AppIsRunningIn(Snapshot{}, "app.exe", &none));
  EXPECT_EQ(none.id, -5);
}

}  // namespace
