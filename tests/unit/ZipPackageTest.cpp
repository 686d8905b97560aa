/*
 * Tests ZipPackage on archives made by ZipBuilder, which records where the end record, the
 * directory records and the local headers sit, so tests can damage single fields. Packages open
 * either over the caller's bytes or over a copy. They are looked up through find or
 * findPackageEntry and read through read, which reports Ok, BufferFull or Error, or through
 * readEntry, which returns an optional string.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "src/Package/EmbeddedPackage.h"
#include "src/Package/ZipPackage.h"
#include "tests/support/ZipBuilder.h"

namespace {

using Method = ZipBuilder::Method;

std::unique_ptr<ZipPackage> openZip(const BuiltZip& z, bool copy = false) {
  return ZipPackage::open(z.bytes, copy);
}

// Entries are indexed in the order they are added: 0 configure/, 1 configure.xml, 2 skin/, 3 the
// stored logo, 4 a.txt, 5 A.TXT, 6 the non-ASCII name, 7 the 255-byte name, 8 the 256-byte name.
BuiltZip samplePackage() {
  return ZipBuilder()
      .folder("configure/")
      .add("configure/configure.xml", "<VerticalLayout/>")
      .folder("skin/")
      .add("skin/logo.png", std::string(300, 'L'), Method::Stored)
      .add("a.txt", "first")
      .add("A.TXT", "second")
      .add("\xC3\xA4.txt", "umlaut")
      .add(std::string(255, 'n'), "longest")
      .add(std::string(256, 'm'), "too long")
      .build();
}

struct LookupCase {
  const char* what;
  std::string name;
  bool ignoreCase;
  int expectedIndex;  // -1: not found
};

TEST(ZipPackageLookup, FollowsTheNamingRules) {
  auto pkg = openZip(samplePackage());
  ASSERT_TRUE(pkg);
  // The non-ASCII cases use the same name with another second byte, which stays unmatched even
  // when case is ignored. The 256-byte name is in the archive at index 8, yet lookup never finds
  // it.
  const LookupCase cases[] = {
      {"backslashes", "skin\\logo.png", true, 3},
      {"capitals", "SKIN\\LOGO.PNG", true, 3},
      {"slashes", "skin/logo.png", true, 3},
      {"exact compare keeps case", "SKIN/LOGO.PNG", false, -1},
      {"entry after its folder", "configure/configure.xml", true, 1},
      {"folder entry", "skin/", true, 2},
      {"folder without slash", "skin", true, -1},
      {"first match in directory order", "A.txt", true, 4},
      {"exact compare picks the exact one", "A.TXT", false, 5},
      {"only ASCII letters fold", "\xC3\x84.txt", true, -1},
      {"non-ASCII exact", "\xC3\xA4.txt", true, 6},
      {"255 bytes", std::string(255, 'N'), true, 7},
      {"256 bytes never match", std::string(256, 'm'), true, -1},
      {"empty name", "", true, -1},
  };
  // The package moves into the handle, leaving pkg empty.
  PackageHandle handle = std::move(pkg);
  for (const auto& c : cases) {
    auto found = findPackageEntry(handle, c.name, c.ignoreCase);
    if (c.expectedIndex < 0) {
      EXPECT_FALSE(found) << c.what;
    } else {
      ASSERT_TRUE(found) << c.what;
      EXPECT_EQ(found->index, static_cast<std::uint32_t>(c.expectedIndex)) << c.what;
    }
  }
  EXPECT_EQ(findPackageEntry(handle, "skin/", true)->size, 0u);
}

TEST(ZipPackageRead, StoredAndDeflatedEntriesInEveryBufferSize) {
  const std::string text(5000, 'x');
  const std::string binary = [] {
    std::string s;
    // 70000 bytes, more than 65535, taking the values 0 to 250 in a scrambled order.
    for (int i = 0; i < 70000; ++i) s += static_cast<char>((i * 7919) % 251);
    return s;
  }();
  for (bool copy : {false, true}) {
    for (auto method : {Method::Stored, Method::Deflated}) {
      BuiltZip z = ZipBuilder().add("t", text, method).add("b", binary, method).add("e", "", method).build();
      auto pkg = openZip(z, copy);
      // In the copying case the source bytes are zeroed after opening, so correct reads prove the
      // package kept its own bytes. The in-place case is left untouched.
      if (copy) std::fill(z.bytes.begin(), z.bytes.end(), 0);  // the copy must not need them
      ASSERT_TRUE(pkg);
      for (const std::string* data : {&text, &binary}) {
        const char* name = data == &text ? "t" : "b";
        auto info = pkg->find(name, true);
        ASSERT_TRUE(info);
        ASSERT_EQ(info->size, data->size());
        std::string exact(info->size, '\0');
        EXPECT_EQ(pkg->read(info->index, exact.data(), exact.size()), PackageReadResult::Ok);
        EXPECT_EQ(exact, *data);
        // A larger buffer still reads Ok; only the first size bytes are compared.
        std::string larger(info->size + 10, '?');
        EXPECT_EQ(pkg->read(info->index, larger.data(), larger.size()), PackageReadResult::Ok);
        EXPECT_EQ(larger.substr(0, data->size()), *data);
        // A 100-byte buffer gets BufferFull and holds exactly the first 100 bytes.
        std::string smaller(100, '\0');
        EXPECT_EQ(pkg->read(info->index, smaller.data(), smaller.size()),
                  PackageReadResult::BufferFull);
        EXPECT_EQ(smaller, data->substr(0, 100));
      }
      // An empty entry reads as an empty string, not as nullopt.
      EXPECT_EQ(pkg->readEntry("e"), std::string());
      // An index past the directory is an error, even with no buffer.
      EXPECT_EQ(pkg->read(99, nullptr, 0), PackageReadResult::Error);
    }
  }
}

// Every damage leaves the archive either refused or the damaged entry unreadable; a read never
// goes outside the archive or past the caller's buffer (the sanitizer builds check that).
struct DamageCase {
  const char* what;
  std::function<void(BuiltZip&)> damage;
  bool opens;
  bool entryReadable;
};

TEST(ZipPackageBadInput, DamagedArchivesAreRefusedOrUnreadable) {
  const std::string body(4000, 'z');
  // Entry "f" is the one damaged and read; "g" follows it, so "f" is not the last entry.
  auto build = [&](Method m) { return ZipBuilder().add("f", body, m).add("g", "tail").build(); };
  // Offsets follow the ZIP record layout. In the end record, 10 is the entry count, 12 the
  // directory size and 16 the directory offset. In a directory record, 8 is the flags, 10 the
  // method, 16 the checksum, 20 and 24 the sizes, 28 the name length and 42 the local header
  // offset. In a local header, 28 is the extra field length.
  const DamageCase cases[] = {
      {"intact", [](BuiltZip&) {}, true, true},
      {"no end record", [](BuiltZip& z) { z.bytes.resize(z.endRecord); }, false, false},
      {"truncated end record", [](BuiltZip& z) { z.bytes.resize(z.bytes.size() - 5); }, false, false},
      {"directory offset past the end", [](BuiltZip& z) { z.put32(z.endRecord + 16, 0x7fffffff); }, false, false},
      {"directory size past the end", [](BuiltZip& z) { z.put32(z.endRecord + 12, 0xffffff00); }, false, false},
      {"entry count larger than the directory", [](BuiltZip& z) { z.put16(z.endRecord + 10, 60000); }, true, true},
      {"uncompressed size lies high", [](BuiltZip& z) { z.put32(z.directoryRecords[0] + 24, 0xfffffff0); }, true, false},
      {"compressed size past the end", [](BuiltZip& z) { z.put32(z.directoryRecords[0] + 20, 0x10000000); }, true, false},
      {"local header offset past the end", [](BuiltZip& z) { z.put32(z.directoryRecords[0] + 42, 0x7ffffff0); }, true, false},
      {"local header signature", [](BuiltZip& z) { z.put32(z.localHeaders[0], 0x12345678); }, true, false},
      {"local extra field past the end", [](BuiltZip& z) { z.put16(z.localHeaders[0] + 28, 0xffff); }, true, false},
      {"unknown method", [](BuiltZip& z) { z.put16(z.directoryRecords[0] + 10, 12); }, true, false},
      {"encrypted", [](BuiltZip& z) { z.put16(z.directoryRecords[0] + 8, 1); }, true, false},
      {"name runs past the directory",
       [](BuiltZip& z) { z.put16(z.directoryRecords[0] + 28, 0xfff0); }, true, false},
      {"directory record signature", [](BuiltZip& z) { z.put32(z.directoryRecords[0], 0); }, true, false},
      {"checksum does not match",
       [](BuiltZip& z) { z.put32(z.directoryRecords[0] + 16, 0xdeadbeef); }, true, false},
      {"data changed after packing",
       [](BuiltZip& z) { z.bytes[z.localHeaders[0] + 33] ^= 0x5a; }, true, false},
      {"both sizes lie low",
       [](BuiltZip& z) {
         z.put32(z.directoryRecords[0] + 20, 10);
         z.put32(z.directoryRecords[0] + 24, 10);
       }, true, false},
  };
  for (auto method : {Method::Stored, Method::Deflated}) {
    for (const auto& c : cases) {
      // Each case damages a freshly built archive, so damages never add up.
      BuiltZip z = build(method);
      c.damage(z);
      auto pkg = openZip(z);
      ASSERT_EQ(static_cast<bool>(pkg), c.opens) << c.what;
      if (!pkg) continue;
      auto data = pkg->readEntry("f");
      EXPECT_EQ(data.has_value(), c.entryReadable) << c.what;
      if (data) {
        // A readable entry must come back exactly as packed.
        EXPECT_EQ(*data, body) << c.what;
      }
    }
  }
}

TEST(ZipPackageBadInput, CorruptDeflateDataAndShortSizes) {
  const std::string body(4000, 'q');
  BuiltZip z = ZipBuilder().add("f", body).build();
  {  // garbage where the deflate stream should be
    BuiltZip bad = z;
    // Past the 30 fixed bytes of the local header and the one-byte name "f", data starts at offset
    // 31; nine bytes there are overwritten.
    for (std::size_t i = 31; i < 40; ++i) bad.bytes[bad.localHeaders[0] + i] = 0xff;
    auto pkg = openZip(bad);
    ASSERT_TRUE(pkg);
    EXPECT_FALSE(pkg->readEntry("f"));
  }
  {  // the directory claims fewer bytes than the stream holds: a truncated entry, not a success
    BuiltZip shortSize = z;
    // The directory claims 10 bytes where the stream holds 4000. A buffer of exactly 10 bytes or
    // of 100 bytes gives Error, while a 4-byte buffer gives BufferFull because it fills before the
    // mismatch shows.
    shortSize.put32(shortSize.directoryRecords[0] + 24, 10);
    auto pkg = openZip(shortSize);
    ASSERT_TRUE(pkg);
    EXPECT_FALSE(pkg->readEntry("f"));
    auto info = pkg->find("f", true);
    ASSERT_TRUE(info);
    std::string exact(info->size, '\0');
    EXPECT_EQ(pkg->read(info->index, exact.data(), exact.size()), PackageReadResult::Error);
    std::string larger(100, '\0');
    EXPECT_EQ(pkg->read(info->index, larger.data(), larger.size()), PackageReadResult::Error);
    std::string smaller(4, '\0');  // a partial read is still a partial read
    EXPECT_EQ(pkg->read(info->index, smaller.data(), smaller.size()), PackageReadResult::BufferFull);
  }
  {  // an empty entry by the directory that holds data
    BuiltZip emptyClaim = z;
    // A claimed size of 0 must not let data-bearing "f" read as empty.
    emptyClaim.put32(emptyClaim.directoryRecords[0] + 24, 0);
    auto pkg = openZip(emptyClaim);
    ASSERT_TRUE(pkg);
    EXPECT_FALSE(pkg->readEntry("f"));
  }
  {  // the stream ends before the claimed size
    BuiltZip longSize = z;
    // A claim of 5000 bytes against a 4000-byte stream.
    longSize.put32(longSize.directoryRecords[0] + 24, 5000);
    auto pkg = openZip(longSize);
    ASSERT_TRUE(pkg);
    EXPECT_FALSE(pkg->readEntry("f"));
  }
}

TEST(ZipPackageBadInput, NotAZip) {
  // An empty buffer, a bare two-byte prefix and plain text are all refused.
  const std::string texts[] = {"", "PK", "not a zip at all, just some text that is long enough"};
  for (const auto& t : texts) {
    std::vector<std::uint8_t> bytes(t.begin(), t.end());
    EXPECT_FALSE(ZipPackage::open(bytes, false)) << t;
  }
}

}  // namespace
