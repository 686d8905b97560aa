// Registry values of more than one kind, and the facts about folders the checks rely on.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/Target.h"
#include "tests/support/TempDir.h"

namespace {

constexpr auto kMachine = platform::RegistryRoot::LocalMachine;
// The Session Manager key that holds PendingFileRenameOperations. The tests write under it while a
// redirect is active.
const char* kKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

TEST(RegistryStoreTest, MultiStringsKeepEmptyEntriesAndTheirOrder) {
  platform::RegistryRedirect registry;
  ASSERT_TRUE(registry.active());
  // Covers no entries, a trailing empty entry, runs of empty entries between values, and non-ASCII
  // UTF-8 text. Each must read back entry for entry.
  const std::vector<std::vector<std::string>> lists = {
      {},
      {"\\??\\C:\\a.dll", ""},
      {"one", "", "", "two", ""},
      {"\xe6\x97\xa5\xe6\x9c\xac"},
  };
  for (const auto& list : lists) {
    ASSERT_TRUE(platform::writeRegistryMultiText(kMachine, kKey, "List", list));
    EXPECT_EQ(list, platform::readRegistryMultiText(kMachine, kKey, "List"));
  }
  // An entry holding a zero byte is refused, since zeros separate the entries of a multi-string
  // value.
  EXPECT_FALSE(platform::writeRegistryMultiText(kMachine, kKey, "List", {std::string("a\0b", 3)}));
  // A value never written reads as no value, which the test tells apart from an empty list.
  EXPECT_FALSE(platform::readRegistryMultiText(kMachine, kKey, "Missing"));
}

// Each write replaces the kind of the value. Reading it with the other kind's function then finds
// nothing.
TEST(RegistryStoreTest, AValueHasOneKindAtATime) {
  platform::RegistryRedirect registry;
  ASSERT_TRUE(registry.active());
  ASSERT_TRUE(platform::writeRegistryMultiText(kMachine, kKey, "V", {"a", "b"}));
  EXPECT_FALSE(platform::readRegistryText(kMachine, kKey, "V"));
  ASSERT_TRUE(platform::writeRegistryText(kMachine, kKey, "V", "text"));
  EXPECT_FALSE(platform::readRegistryMultiText(kMachine, kKey, "V"));
  EXPECT_EQ("text", platform::readRegistryText(kMachine, kKey, "V"));
  // Without its terminating zero the text reads back the same.
  ASSERT_TRUE(platform::writeRegistryTextUnterminated(kMachine, kKey, "V", ":"));
  EXPECT_EQ(":", platform::readRegistryText(kMachine, kKey, "V"));
  ASSERT_TRUE(platform::writeRegistryMultiText(kMachine, kKey, "V", {"x"}));
  EXPECT_FALSE(platform::readRegistryText(kMachine, kKey, "V"));
}

#ifdef _WIN32
// Other programs read the stored length: the value holds the characters and nothing after them.
TEST(RegistryStoreTest, UnterminatedTextIsStoredWithoutItsZero) {
  platform::RegistryRedirect registry;
  ASSERT_TRUE(registry.active());
  ASSERT_TRUE(platform::writeRegistryTextUnterminated(kMachine, "Software\\Test", "V", ":"));
  ASSERT_TRUE(platform::writeRegistryText(kMachine, "Software\\Test", "W", ":"));
  HKEY key = nullptr;
  // KEY_WOW64_32KEY opens the 32-bit view. The values must be there for these queries to succeed.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Test", 0,
                                         KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key));
  DWORD type = 0, unterminated = 0, terminated = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"V", nullptr, &type, nullptr, &unterminated));
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"W", nullptr, &type, nullptr, &terminated));
  RegCloseKey(key);
  // Sizes are in bytes of UTF-16 text: ":" alone is 2 bytes, and 4 with its terminating zero.
  EXPECT_EQ(2u, unterminated);
  EXPECT_EQ(4u, terminated);
}
#endif

// The temp path ends with a separator, so names can be appended to it directly. The desktop path
// does not end with one.
TEST(FoldersTest, SpecialFoldersAreThere) {
  const auto temp = platform::longTempPath();
  ASSERT_TRUE(temp);
  EXPECT_EQ(platform::kPathSeparator, temp->back());
  EXPECT_TRUE(platform::folderExists(*temp));
  const auto desktop = platform::desktopFolder();
  ASSERT_TRUE(desktop);
  EXPECT_NE(platform::kPathSeparator, desktop->back());
  EXPECT_TRUE(platform::programFilesFolder());
}

// A path below a folder that does not exist yet gets the same key as its existing parent. On
// Windows the key is the drive part, the first two characters of the path.
TEST(FoldersTest, VolumeKeyIsTheSameForFoldersStillToBeMade) {
  TempDir dir;
  const std::string key = platform::volumeKey(dir.path());
  EXPECT_FALSE(key.empty());
  EXPECT_EQ(key, platform::volumeKey(dir.file("not") + platform::kPathSeparator + "yet"));
  if constexpr (platform::kIsWindows) {
    EXPECT_EQ(dir.path().substr(0, 2), key);
  }
}

// A plain folder and a missing path are not reparse points. Outside Windows, a link made with
// symlink is one.
TEST(FoldersTest, ReparsePointsAreTold) {
  TempDir dir;
  ASSERT_TRUE(platform::createFolders(dir.file("real")));
  EXPECT_FALSE(platform::isReparsePoint(dir.file("real")));
  EXPECT_FALSE(platform::isReparsePoint(dir.file("missing")));
#ifndef _WIN32
  ASSERT_EQ(0, ::symlink(dir.file("real").c_str(), dir.file("link").c_str()));
  EXPECT_TRUE(platform::isReparsePoint(dir.file("link")));
#endif
}

}  // namespace
