#include "../Registry.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string_view>
#include <vector>

#include "WinText.h"

namespace platform {
namespace {

constexpr DWORD kMaxValueBytes = 64 * 1024;
// Lists of paths (the pending-rename list) grow far beyond a text value.
constexpr DWORD kMaxMultiBytes = 32 * 1024 * 1024;

HKEY predefined(RegistryRoot root) {
  return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// The installer is a 32-bit program: its local-machine values live in the 32-bit view.
REGSAM view(RegistryRoot root) { return root == RegistryRoot::LocalMachine ? KEY_WOW64_32KEY : 0; }

bool setValue(RegistryRoot root, const std::string& subkey, const std::string& name, DWORD type,
              const void* data, std::size_t bytes) {
  if (bytes > kMaxMultiBytes) return false;
  HKEY key = nullptr;
  if (RegCreateKeyExW(predefined(root), win32::widen(subkey).c_str(), 0, nullptr, 0,
                      KEY_SET_VALUE | view(root), nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const LONG rc = RegSetValueExW(key, win32::widen(name).c_str(), 0, type,
                                 static_cast<const BYTE*>(data), static_cast<DWORD>(bytes));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// The strings of REG_MULTI_SZ data, each ended by a zero; the list's own closing zero comes
// last. The stored length is what counts, so empty strings inside the list survive (the
// pending-rename list holds one after every path that is to be deleted).
std::vector<std::string> splitMulti(std::wstring_view data) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < data.size()) {
    std::size_t end = data.find(L'\0', start);
    if (end == std::wstring_view::npos) end = data.size();
    out.push_back(win32::narrow(data.substr(start, end - start)));
    start = end + 1;
  }
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The value's data as UTF-16 units, as long as its stored length says (no terminator added);
// nothing when it is missing, of another type or larger than maxBytes.
std::optional<std::wstring> queryValue(RegistryRoot root, const std::string& subkey,
                                       const std::string& name, DWORD type1, DWORD type2,
                                       DWORD maxBytes) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(predefined(root), win32::widen(subkey).c_str(), 0, KEY_QUERY_VALUE | view(root),
                    &key) != ERROR_SUCCESS)
    return std::nullopt;
  const std::wstring wideName = win32::widen(name);
  std::optional<std::wstring> out;
  DWORD type = 0, bytes = 0;
  LONG rc = RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &bytes);
  if (rc == ERROR_SUCCESS && (type == type1 || type == type2) && bytes <= maxBytes) {
    std::wstring buffer((bytes + 1) / sizeof(wchar_t), L'\0');
    DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    rc = RegQueryValueExW(key, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                          &size);
    if (rc == ERROR_SUCCESS && (type == type1 || type == type2)) {
      buffer.resize(std::min<std::size_t>(size / sizeof(wchar_t), buffer.size()));
      out = std::move(buffer);
    }
  }
  RegCloseKey(key);
  return out;
}

}  // namespace

std::optional<std::string> readRegistryText(RegistryRoot root, const std::string& subkey,
                                            const std::string& name) {
  auto data = queryValue(root, subkey, name, REG_SZ, REG_EXPAND_SZ, kMaxValueBytes);
  if (!data) return std::nullopt;
  return win32::narrow(std::wstring_view(data->c_str(), wcsnlen(data->c_str(), data->size())));
}

bool writeRegistryText(RegistryRoot root, const std::string& subkey, const std::string& name,
                       const std::string& text) {
  const std::wstring wide = win32::widen(text);
  return setValue(root, subkey, name, REG_SZ, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
}

bool writeRegistryTextUnterminated(RegistryRoot root, const std::string& subkey,
                                   const std::string& name, const std::string& text) {
  // The registry counts a zero that follows the given length in, as a forgotten terminator;
  // a character that is not zero after the text keeps the length as it is.
  const std::wstring wide = win32::widen(text) + L' ';
  return setValue(root, subkey, name, REG_SZ, wide.data(), (wide.size() - 1) * sizeof(wchar_t));
}

bool registryKeyOpens(RegistryRoot root, const std::string& subkey) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(predefined(root), win32::widen(subkey).c_str(), 0, KEY_ALL_ACCESS | view(root),
                    &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

std::optional<std::vector<std::string>> readRegistryMultiText(RegistryRoot root,
                                                              const std::string& subkey,
                                                              const std::string& name) {
  auto data = queryValue(root, subkey, name, REG_MULTI_SZ, REG_MULTI_SZ, kMaxMultiBytes);
  if (!data) return std::nullopt;
  return splitMulti(*data);
}

bool writeRegistryMultiText(RegistryRoot root, const std::string& subkey, const std::string& name,
                            const std::vector<std::string>& strings) {
  std::wstring data;
  for (const auto& s : strings) {
    if (s.find('\0') != std::string::npos) return false;
    data += win32::widen(s);
    data += L'\0';
  }
  data += L'\0';
  return setValue(root, subkey, name, REG_MULTI_SZ, data.data(), data.size() * sizeof(wchar_t));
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
