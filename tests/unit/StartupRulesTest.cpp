/*
 * Tests the startup helpers: isDebugCommandLine accepts only the exact lowercase word with no
 * spaces. downloaderIdText skips the first three bytes and then takes the value of the first
 * "Downloader_id" it finds, even inside a comment. frameClassNameFromPackage and instanceMutexName
 * build names from that identifier.
 */
#include <gtest/gtest.h>

#include "src/Common/StartupRules.h"
#include "src/Package/ZipPackage.h"
#include "tests/support/ZipBuilder.h"

namespace {

TEST(StartupRulesTest, DebugConsoleOnlyForTheExactWord) {
  const std::pair<const char*, bool> cases[] = {
      {"debug", true}, {"DEBUG", false}, {"Debug", false}, {"debug ", false},
      {" debug", false}, {"debug now", false}, {"", false}, {"test", false}};
  for (const auto& [line, expected] : cases) EXPECT_EQ(isDebugCommandLine(line), expected) << line;
}

TEST(StartupRulesTest, IdentifierIsPlainTextAfterTheFirstKey) {
  const std::string bom = "\xEF\xBB\xBF";
  // After the key, the value is the text between the next =" and the following quote. A missing =,
  // a missing closing quote or a missing key gives nullopt, and text="" gives an empty string.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {bom + "<Label name=\"Downloader_id\" text=\"512\" />", "512"},
      {bom + "<!-- Downloader_id=\"77\" --><Label name=\"Downloader_id\" text=\"512\"/>", "77"},
      {bom + "<Label name=\"Downloader_idx\" text=\"abc\"/>", "abc"},
      {bom + "<Label name=\"Downloader_id\" text=\"\"/>", ""},
      {"XYZ<Label name=\"Downloader_id\" text=\"5\"/>", "5"},  // the first three bytes go unseen
      {"Downloader_id=\"5\"", std::nullopt},  // its key starts inside the skipped bytes
      {bom + "<Label name=\"Site_id\" text=\"412\"/>", std::nullopt},
      {bom + "Downloader_id", std::nullopt},
      {bom + "Downloader_id=", std::nullopt},
      {bom + "Downloader_id=\"512", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(downloaderIdText(text), expected) << text;
}

TEST(StartupRulesTest, FrameClassNameNeedsPackageAndEntry) {
  EXPECT_EQ(frameClassNameFromPackage(nullptr), "");
  // A package without the configure entry gives an empty name, the same as a null package.
  BuiltZip without = ZipBuilder().add("other.xml", "x").build();
  EXPECT_EQ(frameClassNameFromPackage(ZipPackage::open(without.bytes, false).get()), "");
  BuiltZip with = ZipBuilder()
                      .folder("configure/")
                      .add("Configure/Configure.XML", "\xEF\xBB\xBF<Label name=\"Downloader_id\" text=\"42\"/>")
                      .build();
  EXPECT_EQ(frameClassNameFromPackage(ZipPackage::open(with.bytes, false).get()), "BM_UI_Frame_42");
  EXPECT_EQ(instanceMutexName(512), "QMR_Downloader_512");
  // The number is printed as is, minus sign included.
  EXPECT_EQ(instanceMutexName(-3), "QMR_Downloader_-3");
}

}  // namespace
