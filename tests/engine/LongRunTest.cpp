// Long runs that only the plain Linux build carries: a downloader killed again and again, and a
// file beyond 32-bit offsets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/ChildProcess.h"
#include "platform/Files.h"
#include "platform/SharedFile.h"
#include "src/CDownLoadImpl.h"
#include "src/CDownloadTaskManager.h"
#include "src/IUserLogDestination.h"
#include "src/SingleUserLog.h"
#include "tests/support/SourceFile.h"
#include "tests/support/TempDir.h"
#include "tools/delay_proxy/DelayProxy.h"
#include "tools/fault_server/FaultServer.h"

namespace {

constexpr std::int64_t MiB = 1048576;

const bool g_quiet = [] {
  CSingleUserLog::UseDestination(std::make_shared<NullUserLogDestination>());
  return true;
}();

class EventLogDrain : public ::testing::Environment {
public:
  void TearDown() override {
    if (auto* log = CSingleUserLog::existingInstance()) log->WaitThreadForExit();
  }
};
const auto* g_drain = ::testing::AddGlobalTestEnvironment(new EventLogDrain);

std::int64_t savedProgress(const std::string& taskFile) {
  auto text = platform::readFile(taskFile, 1 << 24);
  if (!text) return 0;
  CDownloadTaskManager m("", "", "");
  m.parseTaskFile(*text);
  return m.downloadedBytes();
}

// The first segment (1 for the first in the file) whose recorded progress is not what the
// target holds; 0 when every claim is backed by the right bytes on disk.
int firstFalseClaim(const std::string& taskFile, const std::string& target,
                    const std::string& body) {
  auto text = platform::readFile(taskFile, 1 << 24);
  auto disk = platform::readFile(target, body.size() + 1);
  if (!text || !disk || disk->size() != body.size()) return -1;
  auto number = [&](const std::string& tag, std::size_t& at) {
    at = text->find("<" + tag + ">", at);
    if (at == std::string::npos) return std::int64_t{-1};
    at += tag.size() + 2;
    return static_cast<std::int64_t>(std::strtoll(text->c_str() + at, nullptr, 10));
  };
  std::size_t at = 0;
  for (int segment = 1;; ++segment) {
    std::int64_t from = number("StartPos", at);
    std::int64_t pos = number("DownloadedPos", at);
    if (from < 0 || pos < 0) return 0;
    if (pos < from || pos > static_cast<std::int64_t>(body.size())) return segment;
    auto at = static_cast<std::size_t>(from);
    auto n = static_cast<std::size_t>(pos - from);
    if (disk->compare(at, n, body, at, n) != 0) return segment;
  }
}

TEST(LongRunTest, KilledDownloaderResumesFromItsTaskFileEveryTime) {
  TempDir dir;
  const std::int64_t size = 48 * MiB + 4321;
  std::string body = randomBytes(static_cast<std::size_t>(size), 21);
  ASSERT_TRUE(dir.write("file.bin", body));
  FaultServer server(dir.file("file.bin"));
  ASSERT_TRUE(server.start());
  // A distant server: each connection's requests run many segments long, and a kill lands in
  // the middle of them.
  DelayProxy proxy(server.port(), std::chrono::milliseconds(25));
  ASSERT_TRUE(proxy.start());
  std::string url = "http://127.0.0.1:" + std::to_string(proxy.port()) + "/file.bin?rate=3000000";
  std::string exe = platform::joinPath(platform::ownModuleFolder(), "installer_download");
  std::string target = dir.file("out.bin");

  std::int64_t previous = 0;
  for (int round = 1; round <= 4; ++round) {
    platform::ChildProcess child;
    ASSERT_TRUE(child.start(exe, {url, target, "--threads", "4", "--quiet"}));
    // Kill it once its task file records more than the last run left.
    while (savedProgress(target + ".xml") <= previous && child.running())
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    child.kill();
    std::int64_t kept = savedProgress(target + ".xml");
    ASSERT_GT(kept, previous) << "round " << round;
    ASSERT_LT(kept, size) << "round " << round;
    EXPECT_EQ(firstFalseClaim(target + ".xml", target, body), 0) << "round " << round;
    // The killed run left a target of the full size, so the next run keeps it.
    EXPECT_EQ(platform::fileSize(target), size);
    previous = kept;
  }
  int before = server.rangedRequests();
  platform::ChildProcess last;
  ASSERT_TRUE(last.start(exe, {url, target, "--threads", "4", "--quiet"}));
  EXPECT_EQ(last.wait(std::chrono::minutes(5)), 0);
  // Only what was missing was fetched again.
  EXPECT_LE(server.rangedRequests() - before, (size - previous) / MiB + 8);
  EXPECT_EQ(md5OfFile(target), md5Of(body));
}

TEST(LongRunTest, AFileOfThreeGibibytesEndsWithTheRightBytes) {
  TempDir dir;
  const std::int64_t size = 3 * 1024 * MiB + 12345;
  // A sparse source with distinct bytes around the 2 GiB boundary and at its end.
  std::string head = randomBytes(MiB, 1), middle = randomBytes(2 * MiB, 2),
              tail = randomBytes(2 * MiB, 3);
  {
    platform::SharedFile source;
    ASSERT_TRUE(source.open(dir.file("file.bin")));
    ASSERT_TRUE(source.setLength(0));
    ASSERT_EQ(source.writeAt(head.data(), head.size(), 0), head.size());
    ASSERT_EQ(source.writeAt(middle.data(), middle.size(), 2048 * MiB - MiB), middle.size());
    ASSERT_EQ(source.writeAt(tail.data(), tail.size(), size - 2 * MiB), tail.size());
  }
  ASSERT_EQ(platform::fileSize(dir.file("file.bin")), size);
  FaultServer server(dir.file("file.bin"));
  ASSERT_TRUE(server.start());
  CDownLoadImpl impl;
  impl.setThreadCount(8);
  std::string summary;
  ASSERT_EQ(impl.SuperDownloadFile(server.url(), dir.file("out.bin"), summary, false, true), 1);
  ASSERT_EQ(platform::fileSize(dir.file("out.bin")), size);
  auto readAt = [&](std::int64_t offset, std::size_t n) {
    std::ifstream in(dir.file("out.bin"), std::ios::binary);
    in.seekg(offset);
    std::string out(n, '\0');
    in.read(out.data(), static_cast<std::streamsize>(n));
    return out;
  };
  EXPECT_TRUE(readAt(0, head.size()) == head);
  EXPECT_TRUE(readAt(2048 * MiB - MiB, middle.size()) == middle);
  EXPECT_TRUE(readAt(size - 2 * MiB, tail.size()) == tail);
  EXPECT_EQ(readAt(3 * 512 * MiB, 4096), std::string(4096, '\0'));
}

}  // namespace
