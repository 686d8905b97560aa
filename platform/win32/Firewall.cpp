/*
 * Adds an executable to the allowed programs of the current Windows Firewall profile through the
 * firewall COM objects, printing each step's result to stdout. AuthorizeInFirewall sets up COM for
 * the thread, WindowsFirewallInitialize walks manager, local policy and current profile, and
 * WindowsFirewallAddApp checks the existing entry before creating an enabled one with the given
 * name. ComRef and Bstr release the COM pointers and strings on every return path.
 */
#include "../Firewall.h"

#include <cstdio>

#include "WinText.h"
#include "WindowsFirewall.h"

namespace platform {
namespace win32 {
namespace {

// Class and interface identifiers handed to CoCreateInstance below.
constexpr CLSID kNetFwMgr = {0x304ce942, 0x6e39, 0x40d8, {0x94, 0x3a, 0xb9, 0x13, 0xc4, 0x0c, 0x9c, 0xd4}};
constexpr IID kINetFwMgr = {0xf7898af5, 0xcac4, 0x4632, {0xa2, 0xec, 0xda, 0x06, 0xe5, 0x11, 0x1a, 0xf2}};
constexpr CLSID kNetFwAuthorizedApplication = {
    0xec9846b3, 0x2762, 0x4a6b, {0xa2, 0x14, 0x6a, 0xcb, 0x60, 0x34, 0x62, 0xd2}};
constexpr IID kINetFwAuthorizedApplication = {
    0xb5e64ffa, 0xc2c5, 0x444e, {0xa3, 0x01, 0xfb, 0x5e, 0x00, 0x01, 0x80, 0x50}};

// Name given to the firewall entry created for the executable.
constexpr const char* kRuleName = "Brindlemoor_steup1.0.0.1";

void print(const char* format, HRESULT hr) {
  // The HRESULT is printed as unsigned so %08lx shows its bit pattern; the flush makes each line
  // appear even when stdout is buffered.
  std::printf(format, static_cast<unsigned long>(hr));
  std::fflush(stdout);
}

void printApp(const char* format, const wchar_t* path) {
  std::printf(format, narrow(path).c_str());
  std::fflush(stdout);
}

// Releases a COM pointer when it goes out of scope.
template <class T>
class ComRef {
public:
  ComRef() = default;
  ~ComRef() {
    if (p_) p_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  // Only for an empty ComRef: a pointer already held would not be released before being
  // overwritten.
  T** out() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

private:
  T* p_ = nullptr;
};

class Bstr {
public:
  // b_ is null when allocation fails or text is null; SysFreeString accepts null.
  explicit Bstr(const wchar_t* text) : b_(SysAllocString(text)) {}
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return b_; }

private:
  BSTR b_;
};

}  // namespace

// On success the caller owns *profile and must Release it, while the manager and policy are
// released here; on failure *profile stays null.
HRESULT WindowsFirewallInitialize(INetFwProfile** profile) {
  *profile = nullptr;
  ComRef<INetFwMgr> manager;
  HRESULT hr = CoCreateInstance(kNetFwMgr, nullptr, CLSCTX_INPROC_SERVER, kINetFwMgr,
                                reinterpret_cast<void**>(manager.out()));
  if (FAILED(hr)) {
    print("CoCreateInstance failed: 0x%08lx\n", hr);
    return hr;
  }
  ComRef<INetFwPolicy> policy;
  hr = manager->get_LocalPolicy(policy.out());
  if (FAILED(hr)) {
    print("get_LocalPolicy failed: 0x%08lx\n", hr);
    return hr;
  }
  hr = policy->get_CurrentProfile(profile);
  if (FAILED(hr)) print("get_CurrentProfile failed: 0x%08lx\n", hr);
  return hr;
}

HRESULT WindowsFirewallAppIsEnabled(INetFwProfile* profile, const wchar_t* path, bool* enabled) {
  *enabled = false;
  ComRef<INetFwAuthorizedApplications> apps;
  HRESULT hr = profile->get_AuthorizedApplications(apps.out());
  if (FAILED(hr)) {
    print("get_AuthorizedApplications failed: 0x%08lx\n", hr);
    return hr;
  }
  Bstr image(path);
  if (!image.get()) {
    print("SysAllocString failed: 0x%08lx\n", E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  ComRef<INetFwAuthorizedApplication> app;
  // A missing entry, or a failed lookup, is not an error: it is reported as disabled and *enabled
  // stays false.
  if (FAILED(apps->Item(image.get(), app.out())) || !app.get()) {
    printApp("Authorized application %s is disabled in the firewall.\n", path);
    return S_OK;
  }
  VARIANT_BOOL on = VARIANT_FALSE;
  hr = app->get_Enabled(&on);
  if (FAILED(hr)) {
    print("get_Enabled failed: 0x%08lx\n", hr);
    return hr;
  }
  *enabled = on != VARIANT_FALSE;
  printApp(*enabled ? "Authorized application %s is enabled in the firewall.\n"
                    : "Authorized application %s is disabled in the firewall.\n",
           path);
  return S_OK;
}

HRESULT WindowsFirewallAddApp(INetFwProfile* profile, const wchar_t* path, const wchar_t* name) {
  bool enabled = false;
  HRESULT hr = WindowsFirewallAppIsEnabled(profile, path, &enabled);
  if (FAILED(hr)) {
    print("WindowsFirewallAppIsEnabled failed: 0x%08lx\n", hr);
    return hr;
  }
  // An entry that already exists and is enabled is left untouched.
  if (enabled) return S_OK;
  ComRef<INetFwAuthorizedApplications> apps;
  hr = profile->get_AuthorizedApplications(apps.out());
  if (FAILED(hr)) {
    print("get_AuthorizedApplications failed: 0x%08lx\n", hr);
    return hr;
  }
  ComRef<INetFwAuthorizedApplication> app;
  hr = CoCreateInstance(kNetFwAuthorizedApplication, nullptr, CLSCTX_INPROC_SERVER,
                        kINetFwAuthorizedApplication, reinterpret_cast<void**>(app.out()));
  if (FAILED(hr)) {
    print("CoCreateInstance failed: 0x%08lx\n", hr);
    return hr;
  }
  Bstr image(path);
  hr = image.get() ? app->put_ProcessImageFileName(image.get()) : E_OUTOFMEMORY;
  if (FAILED(hr)) {
    print("put_ProcessImageFileName failed: 0x%08lx\n", hr);
    return hr;
  }
  // The results of these three settings are not checked.
  app->put_Scope(NET_FW_SCOPE_ALL);
  app->put_IpVersion(NET_FW_IP_VERSION_ANY);
  app->put_Enabled(VARIANT_TRUE);
  // A null or empty name allocates nothing and so also ends with E_OUTOFMEMORY.
  Bstr entryName(name && *name ? name : nullptr);
  if (!entryName.get()) {
    print("SysAllocString failed: 0x%08lx\n", E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  hr = app->put_Name(entryName.get());
  if (FAILED(hr)) {
    print("put_Name failed: 0x%08lx\n", hr);
    return hr;
  }
  hr = apps->Add(app.get());
  if (FAILED(hr)) {
    print("Add failed: 0x%08lx\n", hr);
    return hr;
  }
  printApp("Authorized application %s is now enabled in the firewall.\n", path);
  return S_OK;
}

}  // namespace win32

int AuthorizeInFirewall(const std::string& exePath) {
  HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // COM already set up in another mode on this thread is usable as it is, and stays.
  const bool ownsCom = init != RPC_E_CHANGED_MODE;
  // Any other failure stops here; S_FALSE, COM already set up the same way, counts as success and
  // still needs the CoUninitialize below.
  if (FAILED(init) && ownsCom) {
    win32::print("CoInitializeEx failed: 0x%08lx\n", init);
    return -1;
  }
  int result = 0;
  INetFwProfile* profile = nullptr;
  HRESULT hr = win32::WindowsFirewallInitialize(&profile);
  if (FAILED(hr)) {
    win32::print("WindowsFirewallInitialize failed: 0x%08lx\n", hr);
    result = -1;
  } else {
    std::wstring path = win32::widen(exePath);
    std::wstring name = win32::widen(win32::kRuleName);
    // Errors from adding the entry are only printed; result stays 0, and -1 means only that COM or
    // the profile could not be set up.
    win32::WindowsFirewallAddApp(profile, path.c_str(), name.c_str());
  }
  // The profile from WindowsFirewallInitialize is released before COM is torn down.
  if (profile) profile->Release();
  if (ownsCom) CoUninitialize();
  return result;
}

}  // namespace platform
