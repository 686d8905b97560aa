#include "../Registry.h"

#include <windows.h>

#include <atomic>
#include <vector>

#include "WinText.h"

namespace platform {
namespace {

constexpr DWORD kMaxValueBytes = 64 * 1024;

HKEY predefined(RegistryRoot root) {
  return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// The installer is a 32-bit program: its local-machine values live in the 32-bit view.
REGSAM view(RegistryRoot root) { return root == RegistryRoot::LocalMachine ? KEY_WOW64_32KEY : 0; }

}  // namespace

std::optional<std::string> readRegistryText(RegistryRoot root, const std::string& subkey,
                                            const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(predefined(root), win32::widen(subkey).c_str(), 0, KEY_QUERY_VALUE | view(root),
                    &key) != ERROR_SUCCESS)
    return std::nullopt;
  const std::wstring wideName = win32::widen(name);
  DWORD type = 0, bytes = 0;
  LONG rc = RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &bytes);
  std::optional<std::string> out;
  if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && bytes <= kMaxValueBytes) {
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = bytes;
    if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &size) == ERROR_SUCCESS) {
      const std::size_t units = std::min<std::size_t>(size / sizeof(wchar_t), buffer.size() - 1);
      out = win32::narrow(std::wstring_view(buffer.data(), wcsnlen(buffer.data(), units)));
    }
  }
  RegCloseKey(key);
  return out;
}

bool writeRegistryText(RegistryRoot root, const std::string& subkey, const std::string& name,
                       const std::string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(predefined(root), win32::widen(subkey).c_str(), 0, nullptr, 0,
                      KEY_SET_VALUE | view(root), nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const std::wstring wide = win32::widen(text);
  const LONG rc = RegSetValueExW(key, win32::widen(name).c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(wide.c_str()),
                                 static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

namespace {
std::atomic<unsigned> redirectCounter{0};
const wchar_t* kRedirectParent = L"Software\\InstallerRegistryRedirect";
}  // namespace

RegistryRedirect::RegistryRedirect() {
  // A private key under the real current-user root stands in for both roots.
  place_ = win32::narrow(kRedirectParent) + "\\" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(redirectCounter++);
  const std::wstring base = win32::widen(place_);
  HKEY machine = nullptr, user = nullptr;
  const bool made =
      RegCreateKeyExW(HKEY_CURRENT_USER, (base + L"\\HKLM").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &machine, nullptr) == ERROR_SUCCESS &&
      RegCreateKeyExW(HKEY_CURRENT_USER, (base + L"\\HKCU").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &user, nullptr) == ERROR_SUCCESS;
  if (made && RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine) == ERROR_SUCCESS &&
      RegOverridePredefKey(HKEY_CURRENT_USER, user) == ERROR_SUCCESS)
    active_ = true;
  if (machine) RegCloseKey(machine);
  if (user) RegCloseKey(user);
}

RegistryRedirect::~RegistryRedirect() {
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, win32::widen(place_).c_str());
}

}  // namespace platform
