#include <gtest/gtest.h>

#include "src/CConfigure/CDeployment.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "src/FuntionImpl/LoopbackUrl.h"
#include "tests/support/TempDir.h"

namespace {

struct SwitchCase {
  const char* file;  // nullptr: no settings file at all
  bool testEnv, replacePackage, autoRun;
};

TEST(LocalSettingsTest, SwitchesAreOnOnlyForTheValueOne) {
  const SwitchCase cases[] = {
      {nullptr, false, false, false},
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
      {"\xff\xfe\x00garbage\x01[Settings\nAutoRun=1\n", false, false, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (c.file) {
      ASSERT_TRUE(dir.write(LocalSettings::kFileName, c.file));
    }
    LocalSettings s(dir.path());
    const char* what = c.file ? c.file : "(no file)";
    EXPECT_EQ(s.isTestEnv(), c.testEnv) << what;
    EXPECT_EQ(s.isReplacePackage(), c.replacePackage) << what;
    EXPECT_EQ(s.isAutoRun(), c.autoRun) << what;
  }
}

TEST(LocalSettingsTest, EveryQuestionReadsTheFileAgain) {
  TempDir dir;
  LocalSettings s(dir.path());
  EXPECT_FALSE(s.isAutoRun());
  ASSERT_TRUE(dir.write(LocalSettings::kFileName, "[Settings]\nAutoRun=1\n"));
  EXPECT_TRUE(s.isAutoRun());
  ASSERT_TRUE(dir.write(LocalSettings::kFileName, "[Settings]\nAutoRun=0\n"));
  EXPECT_FALSE(s.isAutoRun());
}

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

  for (const char* bad : {"", "<Deployment>", "<Other><Service role=\"a\" url=\"b\"/></Other>"}) {
    EXPECT_EQ(CDeployment::fromXml(bad).serviceUrl("a"), "") << bad;
  }
}

}  // namespace
