// ASCII case folding: letters only, whatever the byte values around them.
#include <gtest/gtest.h>

#include "platform/AsciiCase.h"

namespace {

TEST(AsciiCaseTest, FoldsLettersAndLeavesEveryOtherByte) {
  // The neighbours of both letter ranges, and UTF-8 bytes that some C locales would fold.
  EXPECT_EQ("@az[`az{09_-\xc3\x89\xc3\xa9\xff", platform::asciiLower("@AZ[`az{09_-\xc3\x89\xc3\xa9\xff"));
  EXPECT_EQ("@AZ[`AZ{09_-\xc3\x89\xc3\xa9\xff", platform::asciiUpper("@AZ[`az{09_-\xc3\x89\xc3\xa9\xff"));
}

TEST(AsciiCaseTest, ComparesWithoutCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal, prefix;
  } cases[] = {
      {"Content-Range: bytes", "content-range:", false, true},
      {"HTTP://x", "http://", false, true},
      {"Setup.EXE", "setup.exe", true, true},
      {"ab", "abc", false, false},
      {"@", "`", false, false},
      {"[", "{", false, false},
      {"\xc3\x89", "\xc3\xa9", false, false},
      {"", "", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.equal, platform::equalsNoCase(c.a, c.b)) << c.a << " / " << c.b;
    EXPECT_EQ(c.prefix, platform::startsWithNoCase(c.a, c.b)) << c.a << " / " << c.b;
  }
}

}  // namespace
