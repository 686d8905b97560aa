/*
 * Tests for reading the local settings file and its ini-style profile format, the loopback check
 * on URLs, and deployment XML whose service URLs a local [Hosts] section may override.
 * LocalSettings answers its switches from the Settings section. The platform profile readers parse
 * with the Windows private-profile rules on both builds. CDeployment consults LocalSettings and
 * isLoopbackUrl before it takes an override. Every file is written into a fresh temporary folder.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/Profile.h"
#include "src/CConfigure/CDeployment.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "src/FuntionImpl/LoopbackUrl.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::string_literals;

// One row of the switch table: the file contents, or none, and the expected answers of the three
// switches.
struct SwitchCase {
  std::optional<std::string> file;  // nothing: no settings file at all
  bool testEnv, replacePackage, autoRun;
};

// A switch is on only when its value reads as the integer 1 under the profile rules, so 1abc,
// quoted "1", 01 and +1 all count. Values of 2, yes, 11, a bare key and numbers that wrap to
// something else do not. Section and key names match regardless of case and surrounding blanks,
// and keys outside the Settings section are ignored.
TEST(LocalSettingsTest, SwitchesAreOnOnlyForTheValueOne) {
  const SwitchCase cases[] = {
      {std::nullopt, false, false, false},
      {"", false, false, false},
      {"[Settings]\nAutoRun=1\n", false, false, true},
      {"[Settings]\r\nTestEnv=1\r\nReplacePackage=1\r\nAutoRun=0\r\n", true, true, false},
      {"[Settings]\nAutoRun=2\nTestEnv=yes\nReplacePackage=-1\n", false, false, false},
      {"[Setting]\nAutoRun=1\n", false, false, false},
      {"AutoRun=1\n[Settings]\n", false, false, false},
      {"[Other]\nAutoRun=1\n[Settings]\nTestEnv=1\n", true, false, false},
      {"[ settings ]\n autorun = 1 \n", false, false, true},
      {"[Settings]\nAutoRun=1abc\nTestEnv=\"1\"\n", true, false, true},
      {"[Settings]\nAutoRun=01\nTestEnv=+1\n", true, false, true},
      {"[Settings]\n;AutoRun=1\nTestEnv=11\n", false, false, false},
      {"[Settings]\nAutoRun\nTestEnv=99999999999999\n", false, false, false},
      {"\xff\xfe\x00garbage\x01[Settings\nAutoRun=1\n"s, false, false, false},
  };
  // A new TempDir per row keeps one row's file out of the next.
  for (const auto& c : cases) {
    TempDir dir;
    if (c.file) {
      ASSERT_TRUE(dir.write(LocalSettings::kFileName, *c.file));
    }
    LocalSettings s(dir.path());
    const std::string what = c.file ? *c.file : "(no file)";
    EXPECT_EQ(s.isTestEnv(), c.testEnv) << what;
    EXPECT_EQ(s.isReplacePackage(), c.replacePackage) << what;
    EXPECT_EQ(s.isAutoRun(), c.autoRun) << what;
  }
}

// Builds UTF-16 bytes from ASCII text: the byte-order mark for the chosen order, then each
// character paired with a zero byte, with the zero byte first for big endian.
std::string utf16(const std::string& ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xfe\xff" : "\xff\xfe";
  for (char c : ascii) {
    out += bigEndian ? "\0"s + c : c + "\0"s;
  }
  return out;
}

// Used to push a file past a megabyte: 26 characters a line times 50000 lines is 1.3 million
// bytes.
std::string repeat(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

// The private-profile rules, run by both builds: on Windows through the system's reader, on
// Linux through its own. The answers are those of the Windows reader (default 7 and "<def>"
// show when a key counts as missing).
struct ProfileCase {
  const char* what;
  std::string file;
  int number;         // readProfileInt("Settings", "AutoRun", 7)
  const char* text;   // readProfileString("Settings", "AutoRun", "<def>")
};

// Numbers wrap modulo 2^32 rather than saturate: 4294967297 reads as 1 and 99999999999999 as
// 276447231. Only the first 29 characters count, so a 1 in the 30th place is dropped and the value
// reads 0. After an optional sign, lower-case 0x, 0b and 0o pick base 16, 2 and 8. A value with no
// digits reads 0, while an empty one gives the default.
TEST(LocalSettingsTest, ProfileReaderFollowsTheWindowsRules) {
  const ProfileCase cases[] = {
      {"a later section of the same name is not read",
       "[Settings]\nTestEnv=0\n[Other]\nx=1\n[Settings]\nAutoRun=1\n", 7, "<def>"},
      {"section names compare without case, the first still wins",
       "[settings]\nTestEnv=1\n[SETTINGS]\nAutoRun=1\n", 7, "<def>"},
      {"the first line of a key wins", "[Settings]\nAutoRun=1\nAutoRun=2\n", 1, "1"},
      {"a key without '=' hides the later line", "[Settings]\nAutoRun\nAutoRun=1\n", 7, "<def>"},
      {"a '[' line without ']' stays in the current section",
       "[Settings]\nTestEnv=1\n[Bad\nAutoRun=1\n", 1, "1"},
      {"a '[' line without ']' starts no section", "[Settings\nAutoRun=1\n", 7, "<def>"},
      {"the section name runs to the last ']'", "[Settings]]\nAutoRun=1\n", 7, "<def>"},
      {"text after ']' is ignored", "[Settings]junk\nAutoRun=1\n", 1, "1"},
      {"UTF-16 little endian with a byte-order mark",
       utf16("[Settings]\r\nAutoRun=1\r\n", false), 1, "1"},
      {"UTF-16 big endian with a byte-order mark",
       utf16("[Settings]\r\nAutoRun=1\r\n", true), 1, "1"},
      {"UTF-16 without a byte-order mark is not read as such",
       utf16("[Settings]\r\nAutoRun=1\r\n", false).substr(2), 7, "<def>"},
      {"UTF-8 byte-order mark", "\xef\xbb\xbf[Settings]\nAutoRun=1\n", 1, "1"},
      {"lines end at a lone CR", "[Settings]\rAutoRun=1\r", 1, "1"},
      {"values wrap modulo 2^32", "[Settings]\nAutoRun=4294967297\n", 1, "4294967297"},
      {"negative values wrap too", "[Settings]\nAutoRun=-4294967295\n", 1, "-4294967295"},
      {"a long number is not saturated", "[Settings]\nAutoRun=99999999999999\n", 276447231,
       "99999999999999"},
      {"the number is read from 29 characters",
       "[Settings]\nAutoRun=" + std::string(28, '0') + "1\n", 1, "00000000000000000000000000001"},
      {"a 30th character is not read",
       "[Settings]\nAutoRun=" + std::string(29, '0') + "1\n", 0, "000000000000000000000000000001"},
      {"hexadecimal prefix", "[Settings]\nAutoRun=0x11\n", 17, "0x11"},
      {"binary prefix", "[Settings]\nAutoRun=0b11\n", 3, "0b11"},
      {"octal prefix", "[Settings]\nAutoRun=0o11\n", 9, "0o11"},
      {"prefixes are lower case", "[Settings]\nAutoRun=0X1\n", 0, "0X1"},
      {"a sign before a prefix", "[Settings]\nAutoRun=-0x1\n", -1, "-0x1"},
      {"no digit after the sign", "[Settings]\nAutoRun=+ 1\n", 0, "+ 1"},
      {"a value without digits is 0, not the default", "[Settings]\nAutoRun==1\n", 0, "=1"},
      {"control characters before the digits", "[Settings]\nAutoRun=\x01\x02" "1\n", 1,
       "\x01\x02" "1"},
      {"vertical tab and form feed are blanks", "[Settings]\nAutoRun=\v\f1\n", 1, "1"},
      {"Ctrl-Z is a blank", "[Settings]\n\x1a" "AutoRun=1\n", 1, "1"},
      {"other control characters belong to the name", "[Settings]\nAutoRun\x01=1\n", 7, "<def>"},
      {"enclosing quotes go", "[Settings]\nAutoRun= \" 1 \" \n", 1, " 1 "},
      {"a lone quote stays", "[Settings]\nAutoRun=\"1\n", 0, "\"1"},
      {"a comment after the value is part of it", "[Settings]\nAutoRun=1 ;c\n", 1, "1 ;c"},
      {"an empty value is the default number", "[Settings]\nAutoRun=\n", 7, ""},
      {"a value ends at a NUL", "[Settings]\nAutoRun=\0" "1\n"s, 7, ""},
      {"a NUL after a section header", "[Settings]\0\nAutoRun=1\n"s, 1, "1"},
      {"a NUL after a byte-order mark", "\xff\xfe\x00garbage\x01[Settings\nAutoRun=1\n"s, 7, "<def>"},
      {"a file larger than a megabyte",
       "[Settings]\nAutoRun=1\n" + repeat("; padding padding padding\n", 50000), 1, "1"},
  };
  // Both readers get the same path and defaults. A key that counts as missing shows 7 and <def>,
  // while an empty value shows 7 and an empty string.
  for (const auto& c : cases) {
    TempDir dir;
    ASSERT_TRUE(dir.write("profile.ini", c.file));
    const std::string path = dir.file("profile.ini");
    EXPECT_EQ(platform::readProfileInt(path, "Settings", "AutoRun", 7), c.number) << c.what;
    EXPECT_EQ(platform::readProfileString(path, "Settings", "AutoRun", "<def>"), c.text) << c.what;
  }
}

#ifndef _WIN32
// Only regular files are read: opening a FIFO for reading waits for a writer.
TEST(LocalSettingsTest, ASettingsFileThatIsNotARegularFileIsIgnored) {
  // One folder holds a FIFO and the other a directory, each under the settings file's name. Both
  // must read as having no settings, and the FIFO case must return rather than wait.
  TempDir fifoDir, folderDir;
  ASSERT_EQ(::mkfifo(fifoDir.file(LocalSettings::kFileName).c_str(), 0600), 0);
  ASSERT_TRUE(platform::createFolders(folderDir.file(LocalSettings::kFileName)));
  for (const TempDir* dir : {&fifoDir, &folderDir}) {
    LocalSettings s(dir->path());
    EXPECT_FALSE(s.isAutoRun());
    EXPECT_FALSE(s.isTestEnv());
  }
}
#endif

// LocalSettings keeps no cached copy: the same object sees the file appear and then change between
// calls.
TEST(LocalSettingsTest, EveryQuestionReadsTheFileAgain) {
  TempDir dir;
  LocalSettings s(dir.path());
  EXPECT_FALSE(s.isAutoRun());
  ASSERT_TRUE(dir.write(LocalSettings::kFileName, "[Settings]\nAutoRun=1\n"));
  EXPECT_TRUE(s.isAutoRun());
  ASSERT_TRUE(dir.write(LocalSettings::kFileName, "[Settings]\nAutoRun=0\n"));
  EXPECT_FALSE(s.isAutoRun());
}

// Only http and https pass, compared without case. The host must be exactly localhost, [::1], or
// four dotted decimal parts starting with 127, each at most 255, and 0177 is not read as 127. User
// info in either position, a host that merely begins with a loopback name, an empty or non-numeric
// port, and an unclosed bracket all fail.
TEST(LoopbackUrlTest, OnlyLoopbackHostsPass) {
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:8080", true},
      {"https://127.0.0.1/path?q=1", true},
      {"http://127.1.2.3:1", true},
      {"http://localhost:99", true},
      {"HTTP://LocalHost", true},
      {"http://[::1]:8443/", true},
      {"http://127.0.0.1.example.com/", false},
      {"http://127.0.0.1@example.com/", false},
      {"http://user@127.0.0.1/", false},
      {"http://example.com/127.0.0.1", false},
      {"http://128.0.0.1/", false},
      {"http://127.0.0.256/", false},
      {"http://127.0.0/", false},
      {"http://0177.0.0.1/", false},
      {"http://localhost.example.com/", false},
      {"http://127.0.0.1:80x/", false},
      {"http://127.0.0.1:/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"127.0.0.1", false},
      {"", false},
      {"http://[::2]/", false},
      {"http://[::1/", false},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(isLoopbackUrl(url), expected) << url;
}

// serviceUrl(role) returns the url attribute of the matching Service, and is empty when the
// attribute or the role is missing. The overload taking settings first looks in [Hosts] and uses
// an entry only when isLoopbackUrl accepts it. A non-loopback entry keeps the configured URL,
// while a loopback entry applies even to a role the XML lacks.
TEST(DeploymentTest, ServicesSecretsAndLoopbackOverrides) {
  CDeployment d = CDeployment::fromXml(
      "<Deployment><Service role=\"update\" url=\"https://update.example.com\"/>"
      "<Service role=\"content\" url=\"https://content.example.com\"/>"
      "<Service role=\"bare\"/><Secret name=\"salt\" value=\"s3\"/></Deployment>");
  EXPECT_EQ(d.serviceUrl("update"), "https://update.example.com");
  EXPECT_EQ(d.serviceUrl("bare"), "");
  EXPECT_EQ(d.serviceUrl("unknown"), "");
  EXPECT_EQ(d.secret("salt"), "s3");

  TempDir dir;
  LocalSettings settings(dir.path());
  EXPECT_EQ(d.serviceUrl("update", settings), "https://update.example.com");  // no file
  ASSERT_TRUE(dir.write(LocalSettings::kFileName,
                        "[Hosts]\nupdate=http://127.0.0.1:18080\ncontent=https://evil.example\n"
                        "unknown=http://localhost:9\n"));
  EXPECT_EQ(d.serviceUrl("update", settings), "http://127.0.0.1:18080");
  EXPECT_EQ(d.serviceUrl("content", settings), "https://content.example.com");
  EXPECT_EQ(d.serviceUrl("unknown", settings), "http://localhost:9");

  // Empty text, an unclosed root and a root of another name each give a deployment with no
  // services.
  for (const char* bad : {"", "<Deployment>", "<Other><Service role=\"a\" url=\"b\"/></Other>"}) {
    EXPECT_EQ(CDeployment::fromXml(bad).serviceUrl("a"), "") << bad;
  }
}

}  // namespace
