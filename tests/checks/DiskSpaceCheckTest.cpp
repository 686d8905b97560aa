// Room on the temporary and the install drive, on disks the test describes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/Files.h"
#include "src/Common/CDiskSpaceCheck.h"
#include "tests/support/FakeVolumeSpace.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordedEventLog.h"

namespace {

constexpr std::uint64_t GB = 1ull << 30;
constexpr std::int64_t kPackage = static_cast<std::int64_t>(GB);

// A path on one of the fake volumes; its drive letter picks which volume the check reads.
std::string on(char drive, const char* rest) { return platform::joinPath(FakeVolumeSpace::root(drive), rest); }

bool logged(const LogCapture& log, const std::string& line) {
  const auto m = log.messages();
  return std::find(m.begin(), m.end(), line) != m.end();
}

TEST(DiskSpaceCheckTest, TemporaryAndInstallDrivesNeedRoomForThePackage) {
  // C always holds the temporary folder. A result of -1 means the temporary drive failed, and only
  // that case records the DL008 and NoEnoughSpace events. -2 means the install drive failed. All
  // comparisons are strict: the temporary drive needs more than the package, a shared drive more
  // than three times it, and a separate install drive more than twice.
  struct Case {
    const char* name;
    std::uint64_t freeC, freeD;
    char installDrive;
    bool checkTemp;
    std::int64_t size;
    int result;
    std::uint64_t free;  // reported when too small
    const char* logLine;
    std::vector<Event> events;
  } cases[] = {
      {"temporary drive exactly the package", GB, 10 * GB, 'D', true, kPackage, -1, GB,
       " PC space not enough1: 1073741824<=1073741824",
       {{"Other", "FlowError", "DL008"}, {"Other", "NoEnoughSpace", "download_1073741824"}}},
      {"one drive needs three times the package", 3 * GB, 0, 'C', true, kPackage, -2, 3 * GB,
       " PC space not enough2: 3221225472<=3221225472", {}},
      {"one drive with more than three times", 3 * GB + 1, 0, 'C', true, kPackage, 1, 0, nullptr, {}},
      {"install drive of its own needs twice", 2 * GB, 2 * GB, 'D', true, kPackage, -2, 2 * GB,
       " PC space not enough2: 2147483648<=2147483648", {}},
      {"install drive of its own with more than twice", 2 * GB, 2 * GB + 1, 'D', true, kPackage, 1, 0, nullptr, {}},
      // Without the temporary drive the install drive needs twice, even when it is the same.
      {"no temporary check", GB / 2, 0, 'C', false, kPackage, -2, GB / 2,
       " PC space not enough2: 536870912<=2147483648", {}},
      {"no temporary check, twice is enough", 2 * GB + 1, 0, 'C', false, kPackage, 1, 0, nullptr, {}},
      {"unknown size", 0, 0, 'C', true, 0, 1, 0, nullptr, {}},
      // A negative size from a broken reply asks for no room either.
      {"negative size", 0, 0, 'C', true, -1, 1, 0, nullptr, {}},
      // Three times the largest size does not wrap around to a small number.
      {"size beyond any drive", 1ull << 63, 0, 'C', true, std::numeric_limits<std::int64_t>::max(), -2,
       1ull << 63, " PC space not enough2: 9223372036854775808<=18446744073709551615", {}},
      // An install drive whose room cannot be read is large enough.
      {"unreadable install drive", 10 * GB, 0, 'Q', true, kPackage, 1, 0, nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeVolumeSpace disks({{FakeVolumeSpace::root('C'), true, 11, c.freeC},
                           {FakeVolumeSpace::root('D'), true, 11, c.freeD}});
    RecordedEventLog events;
    LogCapture log;
    CDiskSpaceCheck check(disks, events.log(), on('C', "Temp"));
    // Seeded so the check can be seen to leave the reported room alone when it passes.
    std::uint64_t free = 12345;
    // The logged line gives the free room, then the room needed. For the largest size, the need
    // stops at the uint64 maximum rather than wrapping.
    EXPECT_EQ(c.result, check.EnoughFreeSpace(c.checkTemp, c.size, free, on(c.installDrive, "Programs")));
    EXPECT_EQ(c.result == 1 ? 12345 : c.free, free);
    if (c.logLine) {
      EXPECT_TRUE(logged(log, c.logLine));
    }
    // With no failure, or an install-drive failure only, no events are expected.
    EXPECT_EQ(c.events, events.events());
  }
}

TEST(DiskSpaceCheckTest, DriveMoveTakesTheRoomiestFixedNonUsbDrive) {
  FakeVolumeSpace disks({{FakeVolumeSpace::root('C'), true, 11, GB},
                         {FakeVolumeSpace::root('D'), true, 11, 5 * GB},
                         {FakeVolumeSpace::root('E'), true, 7, 50 * GB},
                         {FakeVolumeSpace::root('F'), false, 0, 90 * GB}});
  RecordedEventLog events;
  CDiskSpaceCheck check(disks, events.log(), on('C', "Temp"));
  // D is chosen with 5 GB even though E and F have more room. Only the drive part of the path
  // changes.
  EXPECT_EQ(on('D', "Programs"), check.MovedToRoomiestDrive(on('C', "Programs")));

  FakeVolumeSpace onlyUsb({{FakeVolumeSpace::root('E'), true, 7, 50 * GB}});
  CDiskSpaceCheck none(onlyUsb, events.log(), on('C', "Temp"));
  // When no drive qualifies, the path comes back unchanged.
  EXPECT_EQ(on('C', "Programs"), none.MovedToRoomiestDrive(on('C', "Programs")));
}

}  // namespace
