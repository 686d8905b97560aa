// Service stop, the product's service, and the proxy settings as they are logged.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Proxy.h"
#include "platform/Services.h"
#include "platform/Target.h"
#include "src/FuntionImpl/ProductService.h"
#include "src/FuntionImpl/ProxyLog.h"
#include "tests/platform/ArgEchoRun.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(ServicesTest, UnknownServiceCannotBeOpenedAndLinuxHasNoManager) {
  // Windows opens the manager and then fails on the service (2); Linux has no manager (1).
  EXPECT_EQ(platform::stopService("NoSuchService_4f7d2c"), platform::kIsWindows ? 2 : 1);
}

#ifdef _WIN32
TEST(ServicesTest, ServiceThatIsNotRunningNeedsNothing) {
  // Wine's installer service is started on demand only.
  EXPECT_EQ(platform::stopService("MSIServer"), 0);
}
#endif

TEST(ServicesTest, OnlyTwoProductsHaveAServiceToStop) {
  EXPECT_EQ(FuntionImpl::ProductServiceName(6), "BrindlemoorWinAdService");
  EXPECT_EQ(FuntionImpl::ProductServiceName(105), "BrindlemoorDataRecoveryService");
  for (int id : {0, 1, 5, 7, 104, 106, -6}) EXPECT_EQ(FuntionImpl::ProductServiceName(id), "") << id;
  // A product without a service asks no service manager; one with a service does (and on
  // Linux finds none).
  EXPECT_EQ(FuntionImpl::StopProductService(1), 0);
  if (!platform::kIsWindows) {
    EXPECT_EQ(FuntionImpl::StopProductService(105), 1);
  }
}

struct ProxyCase {
  platform::ProxyConfig config;
  int result;
  std::vector<std::string> lines;
};

TEST(ProxyLogTest, LogsEachPresentSettingAndAnswersTheLast) {
  const ProxyCase cases[] = {
      {{false, 12180, std::nullopt, std::nullopt, std::nullopt}, 0, {" Get proxy: 0, 12180"}},
      {{true, 0, std::nullopt, std::nullopt, std::nullopt}, 0, {" Get proxy: 1, 0"}},
      {{true, 0, "http://wpad/wpad.dat", std::nullopt, std::nullopt},
       1,
       {" Get proxy: 1, 0", " Proxy info1: http://wpad/wpad.dat"}},
      {{true, 0, "http://wpad/wpad.dat", "proxy:8080", std::nullopt},
       2,
       {" Get proxy: 1, 0", " Proxy info1: http://wpad/wpad.dat", " Proxy info2: proxy:8080"}},
      {{true, 0, std::nullopt, std::nullopt, "<local>"}, 3, {" Get proxy: 1, 0", " Proxy info3: <local>"}},
      {{true, 0, "a", "b", "c"}, 3, {" Get proxy: 1, 0", " Proxy info1: a", " Proxy info2: b", " Proxy info3: c"}},
  };
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(FuntionImpl::GetIEProxyConfigOf(c.config), c.result);
    EXPECT_EQ(log.messages(), c.lines);
  }
}

#ifndef _WIN32
TEST(ProxyLogTest, LinuxTakesTheEnvironmentWithoutCredentials) {
  struct Env {
    const char* httpProxy;
    const char* httpsProxy;
    const char* noProxy;
    std::optional<std::string> proxy, bypass;
  };
  const Env cases[] = {
      {nullptr, nullptr, nullptr, std::nullopt, std::nullopt},
      {"http://proxy:3128", nullptr, "localhost,.corp", "http://proxy:3128", "localhost,.corp"},
      {"http://user:secret@proxy:3128/", "http://user:secret@proxy:3128/", nullptr, "http://proxy:3128/", std::nullopt},
      {"http://a:1", "https://me@b:2", nullptr, "http=http://a:1;https=https://b:2", std::nullopt},
      {nullptr, "b:2", nullptr, "b:2", std::nullopt},
  };
  const char* names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"};
  std::vector<std::optional<std::string>> saved;
  for (const char* n : names) saved.push_back(std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);
  for (const auto& c : cases) {
    for (const char* n : names) unsetEnvironmentVariable(n);
    if (c.httpProxy) setEnvironmentVariable("http_proxy", c.httpProxy);
    if (c.httpsProxy) setEnvironmentVariable("HTTPS_PROXY", c.httpsProxy);
    if (c.noProxy) setEnvironmentVariable("no_proxy", c.noProxy);
    platform::ProxyConfig config = platform::currentUserProxyConfig();
    EXPECT_TRUE(config.queried);
    EXPECT_FALSE(config.autoConfigUrl);
    EXPECT_EQ(config.proxy, c.proxy);
    EXPECT_EQ(config.bypass, c.bypass);
  }
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (saved[i]) setEnvironmentVariable(names[i], *saved[i]);
    else unsetEnvironmentVariable(names[i]);
  }
}
#endif

}  // namespace
