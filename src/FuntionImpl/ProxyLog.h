#pragma once
// The user's proxy settings, written to the log for diagnosis; they are applied to nothing.
#include "platform/Proxy.h"

namespace FuntionImpl {

// Logs the settings and answers 0 when none is present, else 1, 2 or 3 for the last present
// one (auto-configuration URL, proxy, bypass list).
int GetIEProxyConfigOf(const platform::ProxyConfig& config);
// The same for the current user's settings.
int GetIEProxyConfig();

}  // namespace FuntionImpl
