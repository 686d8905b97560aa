// The .NET Framework 4 requirement: the descriptor file, the version comparison and the
// registry value, on a redirected registry and real descriptor files.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/Registry.h"
#include "src/FuntionImpl/NetFrameCheck.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace FuntionImpl;
using platform::RegistryRoot;

// Each case gives NetFrameVersionOf a whole descriptor text and expects the value of the first
// NetFrameworkVersion key inside the [Settings] section. The key must match exactly, with no other
// case and no blank before the equals sign. Everything after the first equals sign is kept. A key
// under another section or before any section header is not used, so these give an empty string.
TEST(NetFrameCheckTest, DescriptorGivesTheSettingsSectionsVersion) {
  struct Case {
    const char* what;
    std::string text;
    const char* version;
  } cases[] = {
      {"plain", "[Settings]\nNetFrameworkVersion=4.7.2\n[Text]\nTitle=x\n", "4.7.2"},
      {"CR LF and a byte order mark", "\xEF\xBB\xBF[Settings]\r\nOther=1\r\nNetFrameworkVersion=4.8\r\n", "4.8"},
      {"text before settings", "[Text]\nNetFrameworkVersion=1\n[Settings]\nNetFrameworkVersion=4.7.2\n", ""},
      {"key outside any section", "NetFrameworkVersion=4.7.2\n[Settings]\n", ""},
      {"lower-case key", "[Settings]\nnetframeworkversion=4.7.2\n", ""},
      {"value keeps later equals signs", "[Settings]\nNetFrameworkVersion=4.7=2", "4.7=2"},
      {"key with a blank is another key", "[Settings]\nNetFrameworkVersion =4.7.2\n", ""},
      {"first match wins", "[Settings]\nNetFrameworkVersion=4.6\nNetFrameworkVersion=4.8\n", "4.6"},
      {"short lines are skipped", "[Settings]\n=1\nNetFrameworkVersion=4.5\n", "4.5"},
      {"empty", "", ""},
  };
  // The case name is streamed after the check, so a failure names the descriptor that broke.
  for (const auto& c : cases) EXPECT_EQ(c.version, NetFrameVersionOf(c.text)) << c.what;

  // A line longer than the reading area is read in pieces: the key must start a piece.
  EXPECT_EQ("", NetFrameVersionOf("[Settings]\nX=" + std::string(1030, 'a') + "NetFrameworkVersion=4.8\n"));
  // "X=" plus 1021 letters is 1023 characters, so the key begins at character 1024, where the test
  // expects a new piece to start. With 1030 letters the key falls inside a piece and is missed.
  EXPECT_EQ("4.8", NetFrameVersionOf("[Settings]\nX=" + std::string(1021, 'a') + "NetFrameworkVersion=4.8\n"));
}

// Each of up to four dot-separated parts comes from its leading digits. "10a" gives 10. "b2" gives
// 0 because it starts with a letter. An empty part or a missing part is 0. A fifth part is
// dropped. "04084" reads as 4084.
TEST(NetFrameCheckTest, VersionsParseLeniently) {
  struct Case {
    const char* text;
    std::array<int, 4> parts;
  } cases[] = {
      {"4.8.04084", {4, 8, 4084, 0}}, {"4.7.2", {4, 7, 2, 0}},     {"4.x", {4, 0, 0, 0}},
      {"", {0, 0, 0, 0}},             {"1.2.3.4.5", {1, 2, 3, 4}}, {"10a.b2.3", {10, 0, 3, 0}},
      {"..5", {0, 0, 5, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.parts, ParseVersion4(c.text)) << c.text;
}

// If the redirect could not be set up, the ASSERT ends the test before any registry value is
// written.
TEST(NetFrameCheckTest, WarnsOnlyWhenTheInstalledVersionIsOlder) {
  platform::RegistryRedirect registry;
  ASSERT_TRUE(registry.active());
  TempDir product;
  EXPECT_FALSE(WillShowNetFrameCheck(product.path()));  // no descriptor: nothing required
  ASSERT_TRUE(product.write(kNetFrameCheckDb, "[Settings]\r\nNetFrameworkVersion=4.7.2\r\n"));
  EXPECT_EQ("4.7.2", ReadNetFrameCheckDb(product.path()));

  LogCapture capture;
  // With the descriptor present and no Version value written yet, the requirement counts as unmet.
  EXPECT_TRUE(WillShowNetFrameCheck(product.path()));  // no .NET Framework 4 at all
  struct Case {
    const char* installed;
    bool warn;
  } cases[] = {{"4.8.04084", false}, {"4.6.01590", true}, {"4.7.2", false}, {"4.7.2.1", false}, {"4.7.1.9", true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::writeRegistryText(RegistryRoot::LocalMachine, kDotNet4Key, "Version", c.installed));
    EXPECT_EQ(c.installed, GetDotNet4Version());
    EXPECT_EQ(c.warn, WillShowNetFrameCheck(product.path())) << c.installed;
  }
  const auto lines = capture.messages();
  // The check with nothing installed logs one line, with an empty local version, and each of the
  // five cases logs one more.
  ASSERT_EQ(6u, lines.size());
  EXPECT_EQ(" LocalNetFrame: , NeedNetFrame: 4.7.2", lines[0]);
  EXPECT_EQ(" LocalNetFrame: 4.8.04084, NeedNetFrame: 4.7.2", lines[1]);

  // A value longer than the 260-character area reads as missing.
  ASSERT_TRUE(platform::writeRegistryText(RegistryRoot::LocalMachine, kDotNet4Key, "Version", std::string(260, '9')));
  // GetDotNet4Version gives an empty string here, not a shortened value.
  EXPECT_EQ("", GetDotNet4Version());
}

}  // namespace
