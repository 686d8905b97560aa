/*
 * Reports the current user's proxy settings through WinHTTP, which is looked up at run time; the
 * three strings the call returns are copied into ProxyConfig and freed.
 */
#include "../Proxy.h"

#include <windows.h>
#include <winhttp.h>

#include "SystemLibrary.h"
#include "WinText.h"

namespace platform {
namespace {

using GetIEProxyConfigFn = BOOL(WINAPI*)(WINHTTP_CURRENT_USER_IE_PROXY_CONFIG*);

GetIEProxyConfigFn getIEProxyConfig() {
  // The library is loaded once per process, while the entry point is looked up on every call.
  static HMODULE winhttp = win32::SystemLibrary::load(L"winhttp.dll");
  if (!winhttp) return nullptr;
  return reinterpret_cast<GetIEProxyConfigFn>(
      reinterpret_cast<void*>(GetProcAddress(winhttp, "WinHttpGetIEProxyConfigForCurrentUser")));
}

// The text, freed as the function's contract asks.
std::optional<std::string> take(LPWSTR text) {
  if (!text) return std::nullopt;
  std::string out = win32::narrow(text);
  GlobalFree(text);
  return out;
}

}  // namespace

ProxyConfig currentUserProxyConfig() {
  ProxyConfig config;
  GetIEProxyConfigFn fn = getIEProxyConfig();
  if (!fn) {
    config.lastError = GetLastError();
    return config;
  }
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG ie{};
  // The structure starts zeroed, so fields the call leaves unset stay null and come back empty;
  // lastError is recorded whether or not the call succeeded.
  config.queried = fn(&ie) != FALSE;
  config.lastError = GetLastError();
  config.autoConfigUrl = take(ie.lpszAutoConfigUrl);
  config.proxy = take(ie.lpszProxy);
  config.bypass = take(ie.lpszProxyBypass);
  return config;
}

}  // namespace platform
