#include "../Proxy.h"

#include <cstdlib>

namespace platform {
namespace {

std::optional<std::string> variable(const char* lower, const char* upper) {
  const char* v = std::getenv(lower);
  if (!v || !*v) v = std::getenv(upper);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

// "scheme://user:password@host:port/" without "user:password@".
std::string withoutCredentials(std::string url) {
  auto start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  auto end = url.find_first_of("/?#", start);
  auto at = url.rfind('@', end == std::string::npos ? std::string::npos : end);
  if (at != std::string::npos && at >= start) url.erase(start, at + 1 - start);
  return url;
}

}  // namespace

ProxyConfig currentUserProxyConfig() {
  ProxyConfig config;
  config.queried = true;
  auto http = variable("http_proxy", "HTTP_PROXY");
  auto https = variable("https_proxy", "HTTPS_PROXY");
  if (http) http = withoutCredentials(*http);
  if (https) https = withoutCredentials(*https);
  // The per-scheme form of the Windows setting when the two differ.
  if (http && https && *http != *https) config.proxy = "http=" + *http + ";https=" + *https;
  else if (http) config.proxy = http;
  else if (https) config.proxy = https;
  config.bypass = variable("no_proxy", "NO_PROXY");
  return config;
}

}  // namespace platform
