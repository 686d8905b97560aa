// The install path check: disk space with one move to the roomiest drive, the install folder,
// and the pending-rename note. Real folders, a fresh registry store, disks the test describes.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Target.h"
#include "src/CConfigure/CConfigure.h"
#include "src/Common/CDiskSpaceCheck.h"
#include "src/Common/CInstallPathCheck.h"
#include "tests/support/FakeVolumeSpace.h"
#include "tests/support/RecordedEventLog.h"
#include "tests/support/TempDir.h"

namespace {

// One binary gigabyte, 1073741824 bytes. GB / 2 is 536870912, the figure the NoEnoughSpace event
// reports below.
constexpr std::uint64_t GB = 1ull << 30;

// Given to CInstallPathCheck to turn the path field into the install folder. The tests call it
// too, to know where the folder should appear.
std::string installFolderOf(const std::string& pathField) {
  return platform::joinPath(pathField, "Orvanta Screen Recorder");
}

// A loaded configuration of a 1 GB package.
const CConfigure& configFrom(int loadSource) {
  // There is one static per load source, so a reference returned earlier stays valid. Each call
  // sets loadState 2 and a 1 GB Filesize again on the same object.
  static CConfigure fromReply, fromFile;
  CConfigure& config = loadSource == 1 ? fromReply : fromFile;
  config.loadState = 2;
  config.loadSource = loadSource;
  config.Filesize = static_cast<std::int64_t>(GB);
  return config;
}

// check builds the disk space check from the described volumes and temp path, then runs the
// install path check with it. Both report to events_, so it holds their events in order.
class InstallPathCheckTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(registry_.active()); }

  InstallPathOutcome check(const IVolumeSpace& disks, const std::string& tempPath, const CConfigure& config,
                           const std::string& pathField) {
    CDiskSpaceCheck space(disks, events_.log(), tempPath);
    return CInstallPathCheck(space, events_.log(), installFolderOf).Check(config, pathField);
  }

  platform::RegistryRedirect registry_;
  RecordedEventLog events_;
  TempDir dir_;
};

// The volume has zero free bytes, yet the configuration with load source 2 proceeds and its folder
// is made, and no space event is sent.
TEST_F(InstallPathCheckTest, EmbeddedConfigurationChecksNoSpace) {
  FakeVolumeSpace full({{dir_.path(), true, 11, 0}});
  const std::string field = dir_.file("Programs");
  const auto outcome = check(full, dir_.file("Temp"), configFrom(2), field);
  EXPECT_EQ(InstallPathVerdict::Proceed, outcome.verdict);
  EXPECT_EQ(installFolderOf(field), outcome.installFolder);
  EXPECT_TRUE(platform::folderExists(outcome.installFolder));
  EXPECT_TRUE(events_.events().empty());
}

// Half a gigabyte free under the temp path is less than the 1 GB package. The check stops with
// DL008 and NoEnoughSpace "download_536870912" before the Programs folder is made.
TEST_F(InstallPathCheckTest, SmallTemporaryDriveStopsBeforeAnyFolderIsMade) {
  FakeVolumeSpace disks({{dir_.path(), true, 11, GB / 2}});
  const auto outcome = check(disks, dir_.file("Temp"), configFrom(1), dir_.file("Programs"));
  EXPECT_EQ(InstallPathVerdict::NoDiskSpace, outcome.verdict);
  EXPECT_FALSE(platform::folderExists(dir_.file("Programs")));
  EXPECT_EQ((std::vector<Event>{{"Other", "FlowError", "DL008"}, {"Other", "NoEnoughSpace", "download_536870912"}}),
            events_.events());
}

TEST_F(InstallPathCheckTest, RoomiestDriveThatIsStillTooSmallEndsTheCheck) {
  // C: holds the download and would need three times the package, D: has more room but not twice.
  FakeVolumeSpace disks({{FakeVolumeSpace::root('C'), true, 11, 3 * GB / 2},
                         {FakeVolumeSpace::root('D'), true, 11, 1900000000}});
  // C: has 3 * GB / 2 = 1610612736 bytes, below the 3221225472 that three packages take. D: has
  // 1900000000 bytes, more than C: but below 2 * GB = 2147483648. So the check moves to D: and
  // still fails, reporting install_1900000000.
  const std::string temp = platform::joinPath(FakeVolumeSpace::root('C'), "Temp");
  const auto outcome = check(disks, temp, configFrom(1), platform::joinPath(FakeVolumeSpace::root('C'), "Programs"));
  EXPECT_EQ(InstallPathVerdict::NoDiskSpace, outcome.verdict);
  // The path field is rewritten to the roomiest drive even though the verdict is NoDiskSpace.
  EXPECT_EQ(platform::joinPath(FakeVolumeSpace::root('D'), "Programs"), outcome.pathField);
  EXPECT_EQ((std::vector<Event>{{"Other", "FlowError", "DL008"}, {"Other", "NoEnoughSpace", "install_1900000000"}}),
            events_.events());
}

#ifndef _WIN32
// Windows moves by drive letter; here the drives are folders of the test.
TEST_F(InstallPathCheckTest, InstallMovesToTheRoomiestDriveAndGoesOn) {
  // c has 2 GB, short of the 3 GB it would need as both download and install drive. d has 10 GB,
  // at least twice the package, so the install moves to d. No folder is made under c, and no event
  // is sent.
  ASSERT_TRUE(platform::createFolders(dir_.file("c")) && platform::createFolders(dir_.file("d")));
  FakeVolumeSpace disks({{dir_.file("c"), true, 11, 2 * GB}, {dir_.file("d"), true, 11, 10 * GB}});
  const auto outcome = check(disks, dir_.file("c/Temp"), configFrom(1), dir_.file("c/Programs"));
  EXPECT_EQ(InstallPathVerdict::Proceed, outcome.verdict);
  EXPECT_EQ(dir_.file("d/Programs"), outcome.pathField);
  EXPECT_TRUE(platform::folderExists(installFolderOf(dir_.file("d/Programs"))));
  EXPECT_FALSE(platform::folderExists(dir_.file("c/Programs")));
  EXPECT_TRUE(events_.events().empty());
}
#endif

// A file sits where the path field names a folder, so the folder cannot be made. 100 GB free rules
// out the space verdict, leaving DL009 as the only event.
TEST_F(InstallPathCheckTest, FolderThatCannotBeMadeIsReported) {
  ASSERT_TRUE(dir_.write("occupied", "a file, not a folder"));
  FakeVolumeSpace disks({{dir_.path(), true, 11, 100 * GB}});
  const auto outcome = check(disks, dir_.file("Temp"), configFrom(1), dir_.file("occupied"));
  EXPECT_EQ(InstallPathVerdict::FolderUnusable, outcome.verdict);
  EXPECT_EQ(std::vector<Event>{Event("Other", "FlowError", "DL009")}, events_.events());
}

// Rename entries come in pairs, each source followed here by an empty one. Only the first names a
// file inside the install folder, so one ProcessNeedRestartSign event is sent and the verdict
// stays Proceed.
TEST_F(InstallPathCheckTest, PendingRenameInTheFolderIsNotedAndTheInstallGoesOn) {
  const std::string field = dir_.file("Programs");
  const std::string folder = installFolderOf(field);
  const std::string sep(1, platform::kPathSeparator);
  ASSERT_TRUE(platform::writeRegistryMultiText(
      platform::RegistryRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
      "PendingFileRenameOperations", {"\\??\\" + folder + sep + "core.dll", "", "\\??\\other" + sep + "x.dll", ""}));
  FakeVolumeSpace disks({{dir_.path(), true, 11, 100 * GB}});
  const auto outcome = check(disks, dir_.file("Temp"), configFrom(1), field);
  EXPECT_EQ(InstallPathVerdict::Proceed, outcome.verdict);
  EXPECT_TRUE(platform::folderExists(folder));
  EXPECT_EQ(std::vector<Event>{Event("Other", "ProcessNeedRestartSign", "")}, events_.events());
}

TEST(PendingRenameTest, OnlyPathsInsideTheFolderMatch) {
  const std::string sep(1, platform::kPathSeparator);
  const std::string folder = "C" + sep + "Programs" + sep + "Recorder";
  struct Case {
    std::string entry;
    bool listed;
  } cases[] = {
      {"\\??\\" + folder + sep + "core.dll", true},
      {folder + sep, true},
      {"\\??\\" + folder, false},                   // the folder itself is not inside it
      {"\\??\\" + folder + "2" + sep + "a", false},  // a sibling with a longer name
      {"\\??\\c" + sep + "programs" + sep + "recorder" + sep + "a", false},  // case-sensitive
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.listed, CInstallPathCheck::ListedForRename({c.entry}, folder)) << c.entry;
  // An empty list matches nothing.
  EXPECT_FALSE(CInstallPathCheck::ListedForRename({}, folder));
}

}  // namespace
