#pragma once
// The user's proxy settings, only to be logged.
#include <optional>
#include <string>

namespace platform {

struct ProxyConfig {
  bool queried = false;          // the settings could be read
  unsigned long lastError = 0;   // the system's last error after the query
  std::optional<std::string> autoConfigUrl, proxy, bypass;
};
// Windows: WinHttpGetIEProxyConfigForCurrentUser. Linux: the http(s)_proxy and no_proxy
// variables of the environment (proxy and bypass; never an auto-configuration URL).
ProxyConfig currentUserProxyConfig();

}  // namespace platform
