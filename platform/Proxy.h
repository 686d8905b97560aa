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
// Windows: WinHttpGetIEProxyConfigForCurrentUser (winhttp loaded from the system folder when
// first needed). Linux: the http_proxy, https_proxy and no_proxy variables of the environment
// (either case), as proxy and bypass, never an auto-configuration URL; user names and
// passwords in them are left out, as the settings go to logs.
ProxyConfig currentUserProxyConfig();

}  // namespace platform
