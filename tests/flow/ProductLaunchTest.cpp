// Finding the installed product's executable under the install folder, on real folders.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/Files.h"
#include "src/FuntionImpl/ProductLaunch.h"
#include "tests/support/ProductRunLog.h"
#include "tests/support/RecordedEventLog.h"
#include "tests/support/TempDir.h"
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using FuntionImpl::FindExe;

class FindExeTest : public ::testing::Test {
protected:
  // Makes the file (and its folders) given relative to the install folder.
  // Parts of `relative` are separated by "/"; the path is made with the system's separator.
  std::string put(const std::string& relative) {
    std::string folder = dir.path();
    std::size_t from = 0;
    for (auto slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', from)) {
      folder = platform::joinPath(folder, relative.substr(from, slash - from));
      from = slash + 1;
    }
    EXPECT_TRUE(platform::createFolders(folder));
    const std::string path = platform::joinPath(folder, relative.substr(from));
    EXPECT_TRUE(platform::writeFileAtomic(path, "x"));
    return path;
  }
  TempDir dir;
};

TEST_F(FindExeTest, DirectBeforeDeepAndNothingWhenAbsent) {
  EXPECT_EQ(FindExe(dir.path(), "Product.exe"), "");
  const std::string deep = put("bin/x64/Product.exe");
  EXPECT_EQ(FindExe(dir.path(), "Product.exe"), deep) << "two levels down";
  const std::string direct = put("Product.exe");
  EXPECT_EQ(FindExe(dir.path(), "Product.exe"), direct);
  EXPECT_EQ(FindExe(dir.path(), ""), "") << "an empty name names no file";
}

TEST_F(FindExeTest, TheSearchStopsAtItsDepth) {
  std::string relative;
  for (int level = 0; level < FuntionImpl::kFindExeDepth; ++level) relative += "d" + std::to_string(level) + "/";
  const std::string atLimit = put(relative + "AtLimit.exe");
  const std::string tooDeep = put(relative + "deeper/TooDeep.exe");
  EXPECT_EQ(FindExe(dir.path(), "AtLimit.exe"), atLimit);
  EXPECT_EQ(FindExe(dir.path(), "TooDeep.exe"), "");
}

#ifndef _WIN32
TEST_F(FindExeTest, LinksOutOfTheFolderAreNotFollowed) {
  TempDir outside;
  ASSERT_TRUE(platform::writeFileAtomic(outside.file("Product.exe"), "elsewhere"));
  ASSERT_EQ(::symlink(outside.path().c_str(), dir.file("link").c_str()), 0);
  // A loop back to the install folder itself would never end without the rule.
  ASSERT_EQ(::symlink(dir.path().c_str(), dir.file("loop").c_str()), 0);
  EXPECT_EQ(FindExe(dir.path(), "Product.exe"), "");
  const std::string inside = put("real/Product.exe");
  EXPECT_EQ(FindExe(dir.path(), "Product.exe"), inside);
}
#endif

TEST(StartTargetMainExeTest, StartsTheProductInItsFolderOrReportsWhyNot) {
  TempDir dir;
  const std::string folder = dir.file("Orvanta Screen Recorder");
  ASSERT_TRUE(platform::createFolders(folder));
  const std::string product = platform::joinPath(folder, "OrvantaScreenRecorder.exe");
  ASSERT_TRUE(platform::copyFile(DEMO_PRODUCT, product));
  platform::markExecutable(product);
  RecordedEventLog started;
  EXPECT_EQ(FuntionImpl::StartTargetMainExe("\"" + product + "\"", 1, "\"\"", started.log()), 0);
  EXPECT_TRUE(startedWithin(product, std::chrono::seconds(30)));
  EXPECT_TRUE(started.events().empty());

  // Not found: the launch passes two quotes, and both ways of starting report the missing file.
  for (int adminFlag : {1, 0}) {
    RecordedEventLog missing;
    EXPECT_EQ(FuntionImpl::StartTargetMainExe("\"\"", adminFlag, "\"\"", missing.log()), -1);
    EXPECT_EQ(missing.events(), (std::vector<Event>{{"Other", "StartWindowError", "2"}})) << adminFlag;
  }
}

}  // namespace
