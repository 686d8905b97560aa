/*
 * Writes the proxy settings to the log and reduces them to one code. Later checks overwrite
 * earlier ones, so a configuration with both an auto-configuration URL and a bypass list answers
 * 3.
 */
#include "ProxyLog.h"

#include <easylogging++.h>

namespace FuntionImpl {

int GetIEProxyConfigOf(const platform::ProxyConfig& config) {
  LOG(INFO) << " Get proxy: " << (config.queried ? 1 : 0) << ", " << config.lastError;
  int result = 0;
  if (config.autoConfigUrl) {
    LOG(INFO) << " Proxy info1: " << *config.autoConfigUrl;
    result = 1;
  }
  if (config.proxy) {
    LOG(INFO) << " Proxy info2: " << *config.proxy;
    result = 2;
  }
  if (config.bypass) {
    LOG(INFO) << " Proxy info3: " << *config.bypass;
    result = 3;
  }
  return result;
}

int GetIEProxyConfig() { return GetIEProxyConfigOf(platform::currentUserProxyConfig()); }

}  // namespace FuntionImpl
