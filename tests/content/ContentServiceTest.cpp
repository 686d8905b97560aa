// The privacy links and banners against the content-service stand-in on loopback: signing with
// the deployment's salt, refusals, wrong shapes, and the banner pictures through the engine.
#include <gtest/gtest.h>
#include <json/json.h>

#include <mutex>
#include <vector>

#include "platform/Files.h"
#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/CDeployment.h"
#include "src/Common/CCbsBanner.h"
#include "src/Common/CCbsPrivacy.h"
#include "src/Common/CCbsRequestUrl.h"
#include "src/FuntionImpl/LocalSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInClient.h"
#include "tests/support/TempDir.h"

namespace {

// The links configured before any request. A language missing from the reply, or a link the reply
// leaves empty, keeps these.
const char* kConfiguredPrivacy = "https://www.example.com/privacy";
const char* kConfiguredLicense = "https://www.example.com/terms";

// Read from the deployment data packed with this test process; SetUp stops the test when it is
// empty.
std::string salt() { return CDeployment::ofThisProcess().secret("content_salt"); }

// SetUp needs the service running and resets it between tests. It then fills config with pid 8740
// and the configured links the replies may replace.
class ContentServiceTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(standIn.available()) << "TELEMETRY_STANDIN_PORT_FILE names no running stand-in; run through ctest";
    ASSERT_FALSE(salt().empty()) << "the test carries no package with deployment data";
    standIn.reset();
    config.MainPid = 8740;
    config.PrivacyUrl = kConfiguredPrivacy;
    config.LicenseUrl = kConfiguredLicense;
  }

  // Request URLs aimed at the loopback service and signed with the given key. A wrong key shows
  // how a refused reply is handled.
  CCbsRequestUrl urls(const std::string& key) const { return CCbsRequestUrl(standIn.base(), key); }

  // Runs the privacy request; returns the flow errors it reported.
  std::vector<std::string> fetchPrivacy(const std::string& key) {
    std::vector<std::string> errors;
    // The callback collects each flow-error code the privacy request reports, in order.
    CCbsPrivacy privacy(config, urls(key), [&](const char* code) { errors.push_back(code); });
    privacy.GetCbsPrivacy();
    return errors;
  }

  bool fetchBanners(const std::string& key = salt()) {
    // Every call appends the path under loadedMutex. It then reads at most 4096 bytes and accepts
    // the file only if they begin with the PNG signature's first four bytes.
    CCbsBanner banner(config, urls(key), work.path(), [this](const std::string& path) {
      std::lock_guard lock(loadedMutex);
      loaded.push_back(path);
      auto bytes = platform::readFile(path, 4096);
      return bytes && bytes->rfind("\x89PNG", 0) == 0;
    });
    // Asks for Japanese, which the service sees as lang_code=ja.
    return banner.GetCbsBanner(Japanese);
  }

  StandInClient standIn;
  CConfigure config;
  TempDir work;
  std::mutex loadedMutex;
  std::vector<std::string> loaded;
};

// A fixed clock of 1700000000 makes the verify values repeatable. The parameters appear in name
// order, with verify last.
TEST(CbsRequestUrl, SignsTheQueryFollowedByTheSalt) {
  CCbsRequestUrl urls("https://content.example.com", "k7WmQp2Zt9XvB4nR", [] { return 1700000000; });
  EXPECT_EQ(urls.GetPrivacyUrl(8740),
            "https://content.example.com/api/v1/user_privacy_info?parent_pid=8740&timestamp="
            "1700000000&verify=16b1e6d1dbaec20801c41ea88084e8e0");
  EXPECT_EQ(urls.GetBannerPicUrl(8740, Japanese),
            "https://content.example.com/api/v1/banners?lang_code=ja&parent_pid=8740&timestamp="
            "1700000000&type=1&verify=19e76e6127a920421801fcb50368076e");
}

// Without TestEnv=1 the content host is used, and with it the content_test host. The same
// LocalSettings object sees the file written after it was made, so it reads the file when asked.
TEST(CbsRequestUrl, TakesTheTestHostOnlyWithTestEnv) {
  const CDeployment deployment = CDeployment::fromXml(R"(<Deployment>
      <Service role="content" url="https://content.example.com"/>
      <Service role="content_test" url="https://content-test.example.com"/>
      <Secret name="content_salt" value="s"/></Deployment>)");
  TempDir dir;
  const LocalSettings settings(dir.path());
  EXPECT_EQ(CCbsRequestUrl::ofDeployment(deployment, settings).GetPrivacyUrl(1).rfind(
                "https://content.example.com/", 0), 0u);
  ASSERT_TRUE(dir.write(LocalSettings::kFileName, "[Settings]\r\nTestEnv=1\r\n"));
  EXPECT_EQ(CCbsRequestUrl::ofDeployment(deployment, settings).GetPrivacyUrl(1).rfind(
                "https://content-test.example.com/", 0), 0u);
}

// The en and ja links come from the reply, while de is not in it and keeps the configured link.
// The request carried parent_pid 8740, and no captured line contains the salt.
TEST_F(ContentServiceTest, PrivacyLinksSignedWithTheDeploymentSaltAreStored) {
  LogCapture log;
  EXPECT_TRUE(fetchPrivacy(salt()).empty());
  EXPECT_EQ(config.getPrivacyUrl("en"), standIn.base() + "/legal/privacy-en");
  EXPECT_EQ(config.getLicenseUrl("ja"), standIn.base() + "/legal/terms-ja");
  EXPECT_EQ(config.getPrivacyUrl("de"), kConfiguredPrivacy);  // not in the reply
  const Json::Value sent = standIn.recorded("/api/v1/user_privacy_info");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["params"]["parent_pid"][0].asString(), "8740");
  for (const std::string& line : log.messages())
    EXPECT_EQ(line.find(salt()), std::string::npos) << "the salt was logged: " << line;
}

// Each case leaves the configured link, reports no flow error and makes exactly one privacy
// request. The banner request that follows returns false, stores no picture path and never fetches
// 1.png.
TEST_F(ContentServiceTest, RefusedOrMisshapenRepliesStoreNothing) {
  struct Case {
    const char* name;
    const char* mode;
    const char* value;
    bool rightSalt;
  } cases[] = {
      {"wrong salt", "", "", false},
      {"code 401", "content_code", "401", true},
      {"wrong types", "content_shape", "wrong_types", true},
      {"entries inside an object", "content_shape", "object", true},
  };
  for (const Case& c : cases) {
    standIn.reset();
    // An empty mode leaves the service answering normally; only the signing key differs.
    if (*c.mode) standIn.mode(c.mode, c.value);
    // A fresh configuration per case, so links stored by an earlier case cannot hide a failure.
    CConfigure fresh;
    fresh.MainPid = 8740;
    fresh.PrivacyUrl = kConfiguredPrivacy;
    std::vector<std::string> errors;
    CCbsPrivacy privacy(fresh, urls(c.rightSalt ? salt() : "not-the-salt-0000"),
                        [&](const char* code) { errors.push_back(code); });
    privacy.GetCbsPrivacy();
    EXPECT_EQ(fresh.getPrivacyUrl("en"), kConfiguredPrivacy) << c.name;
    EXPECT_TRUE(errors.empty()) << c.name;
    // Each case was answered (no retries: the service did reply).
    EXPECT_EQ(standIn.recorded("/api/v1/user_privacy_info").size(), 1u) << c.name;

    CCbsBanner banner(fresh, urls(c.rightSalt ? salt() : "not-the-salt-0000"), work.path(),
                      [](const std::string&) { return true; });
    EXPECT_FALSE(banner.GetCbsBanner(English)) << c.name;
    EXPECT_EQ(fresh.getCbsBanner(1).imagePath, "") << c.name;
    EXPECT_EQ(standIn.recorded("/cbs_pics/1.png").size(), 0u) << c.name;
  }
}

// The mode empties the p or tc link in the reply. Each empty link reports its code once per
// language, en and ja, and falls back to the configured link, while the other link comes from the
// reply.
TEST_F(ContentServiceTest, EmptyLinksReportTheirFlowErrorAndFallBack) {
  for (auto [empty, code] : {std::pair{"p", "DL004"}, std::pair{"tc", "DL005"}}) {
    standIn.reset();
    standIn.mode("privacy_empty", empty);
    CConfigure fresh;
    fresh.PrivacyUrl = kConfiguredPrivacy;
    fresh.LicenseUrl = kConfiguredLicense;
    std::vector<std::string> errors;
    CCbsPrivacy(fresh, urls(salt()), [&](const char* c) { errors.push_back(c); }).GetCbsPrivacy();
    EXPECT_EQ(errors, (std::vector<std::string>{code, code})) << empty;  // en and ja
    const bool privacyEmpty = std::string(empty) == "p";
    EXPECT_EQ(fresh.getPrivacyUrl("en"),
              privacyEmpty ? kConfiguredPrivacy : standIn.base() + "/legal/privacy-en");
    EXPECT_EQ(fresh.getLicenseUrl("en"),
              privacyEmpty ? standIn.base() + "/legal/terms-en" : kConfiguredLicense);
  }
}

// Three banners, sorts 1 to 3, are saved as <sort>.png in the work folder. Each is stored with its
// URL, jump link and prompt, and the loader runs once per picture.
TEST_F(ContentServiceTest, EveryBannerPictureDownloadedAndLoadedMakesTheBannersReady) {
  ASSERT_TRUE(fetchBanners());
  const Json::Value sent = standIn.recorded("/api/v1/banners");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["params"]["lang_code"][0].asString(), "ja");
  for (int sort = 1; sort <= 3; ++sort) {
    const BannerInfo b = config.getCbsBanner(sort);
    const std::string path = work.file(std::to_string(sort) + ".png");
    EXPECT_EQ(b.imagePath, path);
    EXPECT_TRUE(platform::fileExists(path));
    EXPECT_EQ(b.sort, sort);
    EXPECT_EQ(b.banner_url, standIn.base() + "/cbs_pics/" + std::to_string(sort) + ".png");
    EXPECT_EQ(b.jump_url, standIn.base() + "/promo/" + std::to_string(sort));
    EXPECT_EQ(b.prompt, "Slide " + std::to_string(sort) + " \xE2\x80\x94 try it");
  }
  EXPECT_EQ(loaded.size(), 3u);
}

// With picture 2 missing, pictures 1 and 3 are still stored and loaded, but the call returns
// false.
TEST_F(ContentServiceTest, AMissingPictureStoresTheOthersButLeavesTheBannersNotReady) {
  standIn.mode("banner_missing", "2");
  EXPECT_FALSE(fetchBanners());
  EXPECT_EQ(config.getCbsBanner(1).imagePath, work.file("1.png"));
  EXPECT_EQ(config.getCbsBanner(2).imagePath, "");
  EXPECT_EQ(config.getCbsBanner(3).imagePath, work.file("3.png"));
  EXPECT_EQ(loaded.size(), 2u);
}

TEST_F(ContentServiceTest, APictureThatDoesNotLoadIsNotStored) {
  CCbsBanner banner(config, urls(salt()), work.path(), [](const std::string& path) {
    return path.find("1.png") == std::string::npos;
  });
  EXPECT_FALSE(banner.GetCbsBanner(English));
  EXPECT_EQ(config.getCbsBanner(1).imagePath, "");
  EXPECT_EQ(config.getCbsBanner(2).imagePath, work.file("2.png"));
  // A downloaded picture is not fetched again because it failed to load.
  EXPECT_EQ(standIn.recorded("/cbs_pics/1.png").size(),
            standIn.recorded("/cbs_pics/2.png").size());
}

// A reply with no banners returns false, and the loader is never called.
TEST_F(ContentServiceTest, NoBannersAreNotReady) {
  standIn.mode("banner_count", "0");
  EXPECT_FALSE(fetchBanners());
  EXPECT_TRUE(loaded.empty());
}

}  // namespace
