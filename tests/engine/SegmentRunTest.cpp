// Consecutive segments travel in one request per connection; these transfers go through the
// delay proxy, so every request costs a real round trip, as it does to a distant server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "src/CDownLoadImpl.h"
#include "src/EnumErrorCode.h"
#include "tests/support/SourceFile.h"
#include "tests/support/TempDir.h"
#include "tools/delay_proxy/DelayProxy.h"
#include "tools/fault_server/FaultServer.h"

namespace {

constexpr std::int64_t MiB = 1048576;

class SegmentRunTest : public ::testing::Test {
protected:
  // A file of `size` bytes behind a proxy that adds `oneWayMs` each way.
  void serve(std::int64_t size, int oneWayMs = 10) {
    body_ = randomBytes(static_cast<std::size_t>(size), 31);
    ASSERT_TRUE(dir_.write("file.bin", body_));
    server_ = std::make_unique<FaultServer>(dir_.file("file.bin"));
    ASSERT_TRUE(server_->start());
    proxy_ = std::make_unique<DelayProxy>(server_->port(), std::chrono::milliseconds(oneWayMs));
  }
  std::string url(const std::string& query = "") const {
    return "http://127.0.0.1:" + std::to_string(proxy_->port()) + "/file.bin" +
           (query.empty() ? "" : "?" + query);
  }
  int download(const std::string& url, int threads) {
    platform::removeFile(target());
    platform::removeFile(target() + ".xml");
    CDownLoadImpl impl;
    impl.setThreadCount(threads);
    std::string summary;
    return impl.SuperDownloadFile(url, target(), summary, false, false);
  }
  std::string target() const { return dir_.file("out.bin"); }
  bool exact() const { return md5OfFile(target()) == md5Of(body_); }

  TempDir dir_;
  std::string body_;
  std::unique_ptr<FaultServer> server_;
  std::unique_ptr<DelayProxy> proxy_;
};

TEST_F(SegmentRunTest, OneConnectionAsksForAllItsSegmentsInOneRequest) {
  serve(6 * MiB + 999);
  ASSERT_TRUE(proxy_->start());
  ASSERT_EQ(download(url(), 1), EC_OK);
  EXPECT_TRUE(exact());
  ASSERT_EQ(server_->rangedRequests(), 1);
  EXPECT_EQ(server_->ranges()[0], std::make_pair(std::int64_t{0}, 6 * MiB + 998));
}

TEST_F(SegmentRunTest, ABrokenRunResumesFromTheByteItBrokeAt) {
  // Two runs of four segments; the first connection is cut in the third segment of its run.
  serve(8 * MiB + 5000);
  const std::int64_t cut = 2 * MiB + MiB / 2 + 1000;
  proxy_->dropAfter(cut, 1);
  ASSERT_TRUE(proxy_->start());
  ASSERT_EQ(download(url(), 2), EC_OK);
  EXPECT_TRUE(exact());
  // Only the request that continues the broken run starts inside a segment, just past the body
  // bytes that came before the cut (the cut also counts the response's header).
  std::vector<std::int64_t> inside;
  for (const auto& [from, to] : server_->ranges())
    if (from % MiB != 0) inside.push_back(from);
  ASSERT_EQ(inside.size(), 1u);
  std::int64_t runStart = inside[0] / (4 * MiB) * (4 * MiB);
  EXPECT_GT(inside[0] - runStart, cut - 1024);
  EXPECT_LT(inside[0] - runStart, cut);
}

TEST_F(SegmentRunTest, ATakenOverTailIsWrittenOnceAndWhole) {
  // Two runs of two segments at 2 MB/s each. The first response to arrive pauses just before
  // the end of its first segment until a third request comes (the idle connection taking over
  // its second segment), and everything it sends past its first segment is garbage: a run that
  // went on past the point where its tail was taken over would write it into the tail while the
  // other connection fills it.
  serve(4 * MiB + 1000);
  ASSERT_TRUE(proxy_->start());
  ASSERT_EQ(download(url("rate=2000000&stall=30000&stallafter=1047576&hold=3&garbleafter=1048576"
                         "&times=1"),
                     2),
            EC_OK);
  EXPECT_TRUE(exact());
  auto ranges = server_->ranges();
  ASSERT_EQ(ranges.size(), 3u);
  // The tail starts at a segment boundary inside one of the first two runs.
  EXPECT_TRUE(ranges[2].first == MiB || ranges[2].first == 3 * MiB) << ranges[2].first;
}

TEST_F(SegmentRunTest, FaultyServersOnADistantPathStillGiveTheExactFile) {
  serve(8 * MiB + 5000);
  ASSERT_TRUE(proxy_->start());
  const char* queries[] = {
      "drop=1500000&times=2",  // runs cut in their second segment
      "extra=5000&times=2",    // more bytes than the run asked for
      "badtotal=1&times=2",    // wrong Content-Range total
      "shift=777&times=2",     // a range that starts elsewhere than asked
      "norange=1",             // no ranges: one segment over one connection
      "stall=4000&stallafter=100000&times=1",  // one run stalls; others take over its tail
  };
  for (const char* q : queries) {
    EXPECT_EQ(download(url(q), 2), EC_OK) << q;
    EXPECT_TRUE(exact()) << q;
  }
}

}  // namespace
