// Package names from the embedded configuration's labels, and the folders made from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Target.h"
#include "src/Common/CPackageNaming.h"
#include "tests/support/MapConfigSource.h"
#include "tests/support/TempDir.h"

namespace {

TEST(PackageNamingTest, NamesFollowTheExtraDownloadUrlLabel) {
  struct Case {
    const char* url;
    const char* baseName;
    const char* fileName;  // with version 1.2
  } cases[] = {
      {"https://host.test/files/app_setup.exe", "app_setup", "app_setup_1.2.exe"},
      {"https://host.test/files/app_setup.zip", "app_setup", "app_setup_1.2.apk"},
      // The base name ends at the first dot, the file name at the last one.
      {"https://host.test/files/app.setup.x64.exe", "app", "app.setup.x64_1.2.exe"},
      // ".exe" is compared with its case and only at the very end.
      {"https://host.test/files/app_setup.EXE", "app_setup", "app_setup_1.2.apk"},
      {"https://host.test/app_setup.exe?from=mail", "app_setup", "app_setup_1.2.apk"},
      // No dot after the last "/": the product name is the base name; nothing is cut.
      {"https://host.test/download/setup", "Orvanta Screen Recorder", "setup_1.2.apk"},
      {"app_setup.exe", "Orvanta Screen Recorder", "app_setup_1.2.exe"},
      {"", "Orvanta Screen Recorder", "_1.2.apk"},
  };
  for (const auto& c : cases) {
    MapConfigSource labels{{"Extra_download_url", c.url}, {"Software_name", "Orvanta Screen Recorder"}};
    CPackageNaming naming(labels);
    EXPECT_EQ(c.baseName, naming.PackageBaseName()) << c.url;
    EXPECT_EQ(c.fileName, naming.PackageFileName("1.2")) << c.url;
  }
}

// A base name of this run's own, so that the folders it makes can be removed again.
class PackageFolderTest : public ::testing::Test {
protected:
  void TearDown() override {
    for (const auto& f : made_) platform::removeTree(f);
  }
  std::string made(std::string folder) {
    made_.push_back(folder);
    return folder;
  }
  const std::string base_ = "installer-test-pkg-" + std::to_string(std::random_device{}());
  MapConfigSource labels_{{"Extra_download_url", "https://host.test/" + base_ + ".exe"}};
  std::vector<std::string> made_;
};

TEST_F(PackageFolderTest, TemporaryFolderIsMadeUnderTheLongTempPath) {
  CPackageNaming naming(labels_);
  std::string folder;
  ASSERT_TRUE(naming.TemporaryFolder(folder));
  made(folder);
  EXPECT_EQ(*platform::longTempPath() + base_ + platform::kPathSeparator, folder);
  EXPECT_TRUE(platform::folderExists(folder));
  // A second call finds the folder there already.
  std::string again;
  EXPECT_TRUE(naming.TemporaryFolder(again));
  EXPECT_EQ(folder, again);
}

// A file of that name in the temporary path leaves no folder to download into.
TEST_F(PackageFolderTest, FileInTheWayOfTheTemporaryFolderFailsIt) {
  const std::string inTheWay = made(*platform::longTempPath() + base_);
  ASSERT_TRUE(platform::writeFileAtomic(inTheWay, "a file"));
  std::string folder;
  EXPECT_FALSE(CPackageNaming(labels_).TemporaryFolder(folder));
  platform::removeFile(inTheWay);
}

TEST_F(PackageFolderTest, WorkFolderOfAnInstallerPackageIsTheTemporaryFolder) {
  CPackageNaming naming(labels_);
  std::string temporary;
  ASSERT_TRUE(naming.TemporaryFolder(temporary));
  made(temporary);
  const std::string work = naming.WorkFolder("https://host.test/" + base_ + ".exe");
  EXPECT_EQ(temporary.substr(0, temporary.size() - 1), work);
  EXPECT_NE(platform::kPathSeparator, work.back());
}

#ifndef _WIN32
// Any other package goes to the desktop; HOME points at a folder of the test's own.
TEST_F(PackageFolderTest, WorkFolderOfAnotherPackageIsOnTheDesktop) {
  TempDir home;
  const char* oldHome = std::getenv("HOME");
  const std::string saved = oldHome ? oldHome : "";
  setenv("HOME", home.path().c_str(), 1);
  const std::string work = CPackageNaming(labels_).WorkFolder("https://host.test/" + base_ + ".zip");
  setenv("HOME", saved.c_str(), 1);
  EXPECT_EQ(home.path() + "/Desktop/" + base_, work);
  EXPECT_TRUE(platform::folderExists(work));
}
#endif

}  // namespace
