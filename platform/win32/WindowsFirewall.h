#pragma once
// The steps of AuthorizeInFirewall over the per-profile firewall interfaces. Each prints its
// failures to standard output and returns the COM status.
#include <windows.h>
#include <netfw.h>

namespace platform::win32 {

// The current profile of the local policy; the caller releases it.
HRESULT WindowsFirewallInitialize(INetFwProfile** profile);
HRESULT WindowsFirewallAppIsEnabled(INetFwProfile* profile, const wchar_t* path, bool* enabled);
// Adds `path` as an enabled entry called `name` unless it is already enabled.
HRESULT WindowsFirewallAddApp(INetFwProfile* profile, const wchar_t* path, const wchar_t* name);

}  // namespace platform::win32
