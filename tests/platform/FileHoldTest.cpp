// A held file: what is read and run through it is what was there when the hold began.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/FileHold.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Target.h"
#include "tests/platform/ArgEchoRun.h"

namespace {

using namespace std::chrono_literals;

// A file with known bytes, held.
class HeldFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(platform::writeFileAtomic(path, "checked bytes"));
    ASSERT_TRUE(hold.hold(path));
  }
  TempDir dir;
  std::string path = dir.file("package.exe");
  platform::FileHold hold;
};

TEST_F(HeldFileTest, ReplacingTheHeldFileDoesNotChangeWhatItsPathReads) {
  EXPECT_TRUE(hold.held());

  // Windows refuses the rename over the held file; Linux allows it, but the hold keeps the
  // checked file.
  bool replaced = platform::writeFileAtomic(path, "other bytes");
  EXPECT_EQ(replaced, !platform::kIsWindows);
  EXPECT_EQ(platform::removeFile(path), !platform::kIsWindows);
  EXPECT_EQ(platform::readFile(hold.runPath(), 1024), "checked bytes");
  // Where the file could be touched at all, the hold says so.
  EXPECT_EQ(hold.unchanged(), !replaced);

  hold.release();
  EXPECT_FALSE(hold.held());
  EXPECT_TRUE(hold.runPath().empty());
}

TEST_F(HeldFileTest, WritingInPlaceIsRefusedOrNoticed) {
  bool wrote = false;
  {
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::app);
    wrote = out.is_open() && (out << " and more").flush().good();
  }
  EXPECT_EQ(wrote, !platform::kIsWindows);
  // Either nobody could write, or the hold tells that the file is no longer the checked one.
  EXPECT_EQ(hold.unchanged(), !wrote);
  if (!wrote) {
    EXPECT_EQ(platform::readFile(hold.runPath(), 1024), "checked bytes");
  }
}

TEST(FileHoldTest, HeldProgramRunsEvenAfterAnotherWasPutInItsPlace) {
  ArgEchoRun run;
  std::string package = run.helperCopy("package");
  ASSERT_FALSE(package.empty());
  platform::FileHold hold;
  ASSERT_TRUE(hold.hold(package));
  // An impostor that would report something else, renamed into place where the system lets it.
  platform::writeFileAtomic(package, "#!/bin/sh\necho '\"impostor\"' > \"$ARG_ECHO_FILE\"\n");

  platform::Process p;
  ASSERT_TRUE(p.start(hold.runPath(), " checked")) << p.error();
  ASSERT_EQ(p.wait(60s), platform::Process::Wait::Ended);
  EXPECT_EQ(p.exitCode(), 0);
  auto lines = run.lines();
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[1], "checked");
}

TEST(FileHoldTest, OnlyPlainFilesAreHeld) {
  TempDir dir;
  platform::FileHold hold;
  EXPECT_FALSE(hold.hold(dir.file("missing")));
  EXPECT_FALSE(hold.hold(dir.path()));
  EXPECT_FALSE(hold.held());
#ifndef _WIN32
  ASSERT_TRUE(platform::writeFileAtomic(dir.file("real"), "x"));
  ASSERT_EQ(::symlink(dir.file("real").c_str(), dir.file("link").c_str()), 0);
  EXPECT_FALSE(hold.hold(dir.file("link")));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(hold.hold(dir.file("fifo")));  // refused, not waited on for a writer
#endif
}

}  // namespace
