#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/ChildProcess.h"
#include "platform/Files.h"
#include "platform/NamedMutex.h"
#include "platform/Target.h"
#include "tests/support/TempDir.h"

namespace {

TEST(WriteMutexTest, AWriterThatDiesHoldingTheMutexNeverBlocksTheNext) {
  TempDir dir;
  std::string name = "engine_test_write_mutex_" + std::to_string(platform::currentProcessId());
  std::string marker = dir.file("held");
  platform::ChildProcess holder;
  ASSERT_TRUE(holder.start(platform::joinPath(platform::ownModuleFolder(),
                                              std::string("write_mutex_holder") +
                                                  platform::kExeSuffix),
                           {name, marker}));
  while (!platform::fileExists(marker) && holder.running())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(platform::fileExists(marker));

  auto taken = std::async(std::launch::async, [&name] {
    platform::NamedMutex mutex(name);
    mutex.lock();
    mutex.unlock();
  });
  // Held by a live process: nobody else gets it.
  EXPECT_EQ(taken.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  holder.kill();
  // Its holder died: the next writer gets it (the bound only keeps a fault from hanging the run).
  EXPECT_EQ(taken.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

}  // namespace
