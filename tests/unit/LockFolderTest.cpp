// Where the Linux build keeps the files of its named locks, and what it refuses to use.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/InstanceLock.h"
#include "platform/NamedMutex.h"
#include "tests/support/TempDir.h"

namespace {

// Sets an environment variable (or removes it) for the life of the object.
class ScopedEnv {
public:
  // Saves the current value, if there is one, before changing it, so the destructor can restore
  // exactly what was there, including absence. name_ keeps only the pointer, so the name must
  // outlive the object; the tests pass string literals.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1); else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

// Uses lstat, not stat, so a symbolic link reports its own type and mode rather than its target's.
// Returns nullopt when nothing exists at the path.
std::optional<mode_t> modeOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_mode;
}

// Each value sets up one state of the runtime folder or the fallback folder before the lock is
// created.
enum class Prepare { Nothing, RuntimeDirPrivate, RuntimeDirShared, FallbackSymlink,
                     FallbackShared, FallbackForeign, FallbackIsFile };

struct FolderCase {
  const char* what;
  Prepare prepare;
  const char* expectedFolder;  // "runtime", "fallback", or nullptr: the lock must fail
};

// With a private XDG_RUNTIME_DIR the lock files go there. Without one, or when others may write to
// it, they go to TMPDIR/installer-<euid>. That fallback is refused, and both the lock and the
// mutex must fail with an error, when it is a symbolic link, writable by others, owned by another
// user, or a plain file.
TEST(LockFolderTest, LockFilesLiveInAFolderOnlyThisUserCanWrite) {
  const FolderCase cases[] = {
      {"no runtime folder", Prepare::Nothing, "fallback"},
      {"private runtime folder", Prepare::RuntimeDirPrivate, "runtime"},
      {"runtime folder others may write", Prepare::RuntimeDirShared, "fallback"},
      {"fallback folder is a symbolic link", Prepare::FallbackSymlink, nullptr},
      {"fallback folder others may write", Prepare::FallbackShared, nullptr},
      {"fallback folder of another user", Prepare::FallbackForeign, nullptr},
      {"fallback name taken by a file", Prepare::FallbackIsFile, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Giving a folder to another user needs chown, which only root may call, so that row is
    // skipped otherwise.
    if (c.prepare == Prepare::FallbackForeign && ::geteuid() != 0) continue;  // needs chown
    // tmp becomes TMPDIR, runtime may become XDG_RUNTIME_DIR, and elsewhere is the target of the
    // symlink row.
    TempDir tmp, runtime, elsewhere;
    const std::string fallback = tmp.file("installer-" + std::to_string(::geteuid()));
    ::chmod(runtime.path().c_str(), 0700);
    std::optional<std::string> runtimeEnv;
    switch (c.prepare) {
      case Prepare::Nothing: break;
      case Prepare::RuntimeDirPrivate: runtimeEnv = runtime.path(); break;
      case Prepare::RuntimeDirShared:
        runtimeEnv = runtime.path();
        ::chmod(runtime.path().c_str(), 0777);
        break;
      case Prepare::FallbackSymlink:
        ASSERT_EQ(::symlink(elsewhere.path().c_str(), fallback.c_str()), 0);
        break;
      case Prepare::FallbackShared:
        ASSERT_EQ(::mkdir(fallback.c_str(), 0700), 0);
        ::chmod(fallback.c_str(), 0777);
        break;
      case Prepare::FallbackForeign:
        ASSERT_EQ(::mkdir(fallback.c_str(), 0700), 0);
        ASSERT_EQ(::chown(fallback.c_str(), 65534, 65534), 0);
        break;
      case Prepare::FallbackIsFile:
        ASSERT_TRUE(tmp.write("installer-" + std::to_string(::geteuid()), "x"));
        break;
    }
    // The variables are set only after the folders are prepared. They are restored when the
    // iteration ends, including on continue or a failed ASSERT.
    ScopedEnv tmpdir("TMPDIR", tmp.path());
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtimeEnv);

    platform::InstanceLock lock;
    auto result = lock.create("QMR_Downloader_77");
    platform::NamedMutex mutex("write_mutex_77");
    // In every row, no lock file may land directly in TMPDIR or in a link's target.
    EXPECT_FALSE(platform::fileExists(tmp.file("QMR_Downloader_77.lock")));
    EXPECT_FALSE(platform::fileExists(elsewhere.file("QMR_Downloader_77.lock")));
    if (!c.expectedFolder) {
      EXPECT_EQ(result, platform::InstanceLock::Result::Failed);
      EXPECT_FALSE(lock.error().empty());
      EXPECT_FALSE(mutex.valid());
      EXPECT_FALSE(mutex.error().empty());
      continue;
    }
    ASSERT_EQ(result, platform::InstanceLock::Result::Acquired) << lock.error();
    ASSERT_TRUE(mutex.valid()) << mutex.error();
    const std::string folder = std::string(c.expectedFolder) == "runtime" ? runtime.path() : fallback;
    // A fallback folder made by the code must have mode 0700 exactly, with no other bits set.
    if (folder == fallback) {
      EXPECT_EQ(modeOf(folder).value_or(0) & 07777, 0700u);
    }
    // Each lock file must be a regular file with mode 0600.
    for (const char* name : {"QMR_Downloader_77.lock", "write_mutex_77.mutex"}) {
      auto mode = modeOf(platform::joinPath(folder, name));
      ASSERT_TRUE(mode) << name;
      EXPECT_TRUE(S_ISREG(*mode)) << name;
      EXPECT_EQ(*mode & 07777, 0600u) << name;
    }
  }
}

// A symbolic link placed where the lock file belongs makes create fail. The link's target must not
// come into existence, which shows the path is not opened through the link.
TEST(LockFolderTest, ALockFileReplacedByALinkIsNotFollowed) {
  TempDir tmp, elsewhere;
  ScopedEnv tmpdir("TMPDIR", tmp.path());
  ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
  const std::string folder = tmp.file("installer-" + std::to_string(::geteuid()));
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string target = elsewhere.file("target");
  ASSERT_EQ(::symlink(target.c_str(), platform::joinPath(folder, "QMR_Downloader_78.lock").c_str()), 0);
  platform::InstanceLock lock;
  EXPECT_EQ(lock.create("QMR_Downloader_78"), platform::InstanceLock::Result::Failed);
  EXPECT_FALSE(platform::fileExists(target));
}

}  // namespace
