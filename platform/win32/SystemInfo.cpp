/*
 * Answers questions about the running Windows system through Win32 calls, the registry, device I/O
 * and the adapter table, and the functions share no state. Entry points that older systems may
 * lack are resolved at run time through lookup, so a missing export gives nullopt, false or an
 * empty string instead of a failed start. Most failures are reported the same way, as an optional
 * without a value, zero or an empty string. volumes calls driveBusType for each fixed drive to
 * fill in its bus type.
 */
#include "../SystemInfo.h"

// winsock2 before windows.h: the adapter helpers pull it in.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <winioctl.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "WinText.h"

namespace platform {
namespace {

// Finds an export of a module that is already loaded. GetModuleHandleW does not load the module,
// so an unloaded module and an absent export both give nullptr. The step through void* converts
// the FARPROC to the requested function type.
template <typename Fn>
Fn lookup(const wchar_t* module, const char* name) {
  HMODULE m = GetModuleHandleW(module);
  return m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

// Prefers GetNativeSystemInfo so that a 32-bit process under WOW64 sees the machine's real
// architecture. GetSystemInfo is the fallback where that export is absent.
SYSTEM_INFO nativeSystemInfo() {
  SYSTEM_INFO si{};
  using Fn = void(WINAPI*)(LPSYSTEM_INFO);
  if (auto fn = lookup<Fn>(L"kernel32", "GetNativeSystemInfo")) fn(&si);
  else GetSystemInfo(&si);
  return si;
}

// Reads one string value of at most 129 characters. A missing key or value, a longer value (the
// query then fails) or a type other than REG_SZ or REG_EXPAND_SZ gives nullopt.
std::optional<std::wstring> readRegistryText(HKEY root, const wchar_t* subkey, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  wchar_t buffer[130] = {};
  DWORD bytes = sizeof buffer - sizeof(wchar_t);  // at most 260 bytes of text, always terminated
  DWORD type = 0;
  LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  // The length comes from the bytes written, cut at the first null. A stored "22631" with its
  // terminator is 12 bytes, so wcsnlen scans 6 characters and keeps 5.
  return std::wstring(buffer, wcsnlen(buffer, bytes / sizeof(wchar_t)));
}

}  // namespace

std::optional<OsVersion> ntVersionNumbers() {
  using Fn = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
  auto fn = lookup<Fn>(L"ntdll.dll", "RtlGetNtVersionNumbers");
  if (!fn) return std::nullopt;
  DWORD major = 0, minor = 0, build = 0;
  fn(&major, &minor, &build);
  // Only the low 16 bits of the build are kept, so a raw 0xF0004A65 becomes 0x4A65 (19045).
  return OsVersion{major, minor, build & 0xFFFF};
}

std::optional<OsVersion> trueOsVersion() {
  using Fn = LONG(WINAPI*)(OSVERSIONINFOW*);
  auto fn = lookup<Fn>(L"ntdll.dll", "RtlGetVersion");
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  // RtlGetVersion returns an NTSTATUS, and only 0 counts as success.
  if (!fn || fn(&v) != 0) return std::nullopt;
  return OsVersion{v.dwMajorVersion, v.dwMinorVersion, v.dwBuildNumber};
}

// Takes the version fields from GetVersionExW and the processor from plain GetSystemInfo. The
// architecture is therefore the one this process sees: a 32-bit process under WOW64 is not
// reported as AMD64, unlike in nativeArchIs64Bit.
std::optional<CompatibleVersion> compatibleVersion() {
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v))) return std::nullopt;
  SYSTEM_INFO si{};
  GetSystemInfo(&si);
  CompatibleVersion c;
  c.major = v.dwMajorVersion;
  c.minor = v.dwMinorVersion;
  c.build = v.dwBuildNumber;
  c.platformNt = v.dwPlatformId == VER_PLATFORM_WIN32_NT;
  c.workstation = v.wProductType == VER_NT_WORKSTATION;
  c.amd64Processor = si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
  c.serverR2 = GetSystemMetrics(SM_SERVERR2) != 0;
  return c;
}

// Probes the two keys in order, and the first one that opens decides. Its CurrentBuild value, or
// else its CurrentBuildNumber value, is returned as UTF-8. When neither value can be read, the
// second key is not tried.
std::optional<std::string> registryCurrentBuild() {
  for (const wchar_t* key : {L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows NT\\CurrentVersion",
                             L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"}) {
    HKEY probe = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &probe) != ERROR_SUCCESS) continue;
    RegCloseKey(probe);
    for (const wchar_t* name : {L"CurrentBuild", L"CurrentBuildNumber"})
      if (auto text = readRegistryText(HKEY_LOCAL_MACHINE, key, name)) return win32::narrow(*text);
    return std::nullopt;
  }
  return std::nullopt;
}

std::string systemOsName() { return {}; }

// True for x64 and Itanium machines even in a 32-bit process, because nativeSystemInfo reports the
// native architecture.
bool nativeArchIs64Bit() {
  const WORD arch = nativeSystemInfo().wProcessorArchitecture;
  return arch == PROCESSOR_ARCHITECTURE_AMD64 || arch == PROCESSOR_ARCHITECTURE_IA64;
}

bool isWow64() {
  using Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
  auto fn = lookup<Fn>(L"kernel32", "IsWow64Process");
  BOOL wow = FALSE;
  // False when IsWow64Process is not exported, when the call fails, or when the process does not
  // run under WOW64.
  return fn && fn(GetCurrentProcess(), &wow) && wow;
}

std::uint16_t uiLanguageId() { return GetUserDefaultUILanguage(); }

std::optional<std::array<std::uint16_t, 4>> fileVersion(const std::string& path) {
  const std::wstring wide = win32::widen(path);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &handle);
  if (size == 0) return std::nullopt;
  // Sized by what the system reports, however large the resource is.
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(wide.c_str(), 0, size, data.data())) return std::nullopt;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT len = 0;
  // The root block "\\" must hold at least a full VS_FIXEDFILEINFO; otherwise the version is
  // treated as absent.
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &len) || !info ||
      len < sizeof(VS_FIXEDFILEINFO))
    return std::nullopt;
  // The four 16-bit parts sit in two DWORDs, high word first. dwFileVersionMS 0x000A0002 with
  // dwFileVersionLS 0x00030004 gives {10, 2, 3, 4}.
  return std::array<std::uint16_t, 4>{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                                      HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
}

// The logical size comes from the monitor rectangle as this process sees it, and the physical size
// from the current display mode in pixels. The two differ when the desktop is scaled for this
// process.
std::optional<ScreenInfo> screenInfo() {
  HMONITOR monitor = MonitorFromWindow(GetDesktopWindow(), MONITOR_DEFAULTTONEAREST);
  MONITORINFOEXW mi{};
  mi.cbSize = sizeof mi;
  if (!monitor || !GetMonitorInfoW(monitor, &mi)) return std::nullopt;
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  if (!EnumDisplaySettingsW(mi.szDevice, ENUM_CURRENT_SETTINGS, &mode)) return std::nullopt;
  ScreenInfo s;
  s.logicalWidth = mi.rcMonitor.right - mi.rcMonitor.left;
  s.logicalHeight = mi.rcMonitor.bottom - mi.rcMonitor.top;
  s.physicalWidth = static_cast<int>(mode.dmPelsWidth);
  s.physicalHeight = static_cast<int>(mode.dmPelsHeight);
  return s;
}

std::vector<Volume> volumes() {
  std::vector<Volume> out;
  wchar_t buffer[512] = {};
  // The roots such as "C:\" follow one another, each ending in a null, with an extra null after
  // the last. A result above 511 is the size that was needed, so a list that does not fit gives no
  // volumes.
  const DWORD len = GetLogicalDriveStringsW(511, buffer);
  if (len == 0 || len > 511) return out;
  // Steps past each root and its null; the empty string at the end stops the walk.
  for (const wchar_t* root = buffer; *root; root += wcslen(root) + 1) {
    Volume v;
    v.root = win32::narrow(root);
    v.fixed = GetDriveTypeW(root) == DRIVE_FIXED;
    // Drives that are not fixed are listed with only root and fixed filled in. Bus type and free
    // space are queried for fixed drives only.
    if (!v.fixed) {
      out.push_back(v);
      continue;
    }
    v.busType = driveBusType(static_cast<char>(root[0]));
    ULARGE_INTEGER available{};
    // Counts the bytes available to the calling user; if the call fails, freeBytes keeps its
    // default.
    if (GetDiskFreeSpaceExW(root, &available, nullptr, nullptr)) v.freeBytes = available.QuadPart;
    out.push_back(v);
  }
  return out;
}

// Returns the drive's STORAGE_BUS_TYPE as an int. It returns 0 when the letter is not A to Z in
// either case, when the volume cannot be opened, or when the reply is too short.
int driveBusType(char letter) {
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return 0;
  wchar_t path[] = L"\\\\?\\X:";
  // Index 4 is the X placeholder, so letter C gives the device path \\?\C:.
  path[4] = static_cast<wchar_t>(letter);
  HANDLE device = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) return 0;
  STORAGE_PROPERTY_QUERY query{};
  query.PropertyId = StorageDeviceProperty;
  query.QueryType = PropertyStandardQuery;
  alignas(8) BYTE out[1024] = {};
  DWORD bytes = 0;
  const BOOL ok = DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, out,
                                  sizeof out, &bytes, nullptr);
  CloseHandle(device);
  // Unless the reply reaches past BusType, that field was not written.
  if (!ok || bytes < offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + sizeof(STORAGE_BUS_TYPE)) return 0;
  return static_cast<int>(reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(out)->BusType);
}

std::string systemVolumeGuid() {
  wchar_t windowsDir[MAX_PATH + 1] = {};
  wchar_t volumePath[MAX_PATH + 1] = {};
  wchar_t volumeName[MAX_PATH + 1] = {};
  const UINT n = GetWindowsDirectoryW(windowsDir, MAX_PATH);
  // n is the length without the null, or the needed size when the buffer is too short; both
  // too-long cases give an empty string.
  if (n == 0 || n >= MAX_PATH) return {};
  if (!GetVolumePathNameW(windowsDir, volumePath, MAX_PATH)) return {};
  if (!GetVolumeNameForVolumeMountPointW(volumePath, volumeName, MAX_PATH)) return {};
  const std::wstring name = volumeName;
  // A volume name has the form \\?\Volume{...}\. The text between the first '{' and the next '}'
  // is returned without the braces, or an empty string when either brace is missing.
  const auto open = name.find(L'{');
  const auto close = name.find(L'}', open == std::wstring::npos ? 0 : open);
  if (open == std::wstring::npos || close == std::wstring::npos) return {};
  return win32::narrow(name.substr(open + 1, close - open - 1));
}

std::string systemVolumeSerialText() {
  wchar_t systemDir[MAX_PATH + 1] = {};
  const UINT n = GetSystemDirectoryW(systemDir, MAX_PATH);
  if (n < 3 || n >= MAX_PATH) return {};
  // The first three characters of the system folder, such as "C:\", name the root of its volume.
  const std::wstring root(systemDir, 3);
  DWORD serial = 0;
  if (!GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
    return {};
  char text[16];
  // Upper-case hex without padding: serial 0x00ABCDEF gives "ABCDEF". Eight digits fit in the
  // 16-char buffer.
  std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(serial));
  return text;
}

std::string primaryAdapterAddress() {
  ULONG size = 0;
  // The first call, with no buffer, only asks for the size. Any other result, including having no
  // adapters, gives an empty string.
  if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0) return {};
  std::vector<BYTE> buffer(size);
  auto* first = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
  if (GetAdaptersInfo(first, &size) != NO_ERROR) return {};
  // The adapter of the best route towards a public name server (only the routing table is
  // asked; nothing is sent).
  DWORD bestIndex = 0;
  const bool haveBest = GetBestInterface(htonl(0x08080808), &bestIndex) == NO_ERROR;
  const IP_ADAPTER_INFO* chosen = nullptr;
  // Picks the adapter whose index matches the best route's interface, provided it has a 6-byte
  // hardware address.
  for (auto* a = first; a && haveBest; a = a->Next)
    if (a->Index == bestIndex && a->AddressLength == 6) chosen = a;
  // Used only when no adapter matched the route. It takes the first adapter in list order that
  // mentions PCI or is Ethernet or Wi-Fi, whose description names neither Bluetooth nor Virtual,
  // and that has a 6-byte address.
  for (auto* a = first; a && !chosen; a = a->Next) {
    const std::string description = a->Description;
    const bool kind = description.find("PCI") != std::string::npos || a->Type == MIB_IF_TYPE_ETHERNET ||
                      a->Type == IF_TYPE_IEEE80211;
    const bool excluded = description.find("Bluetooth") != std::string::npos ||
                          description.find("Virtual") != std::string::npos;
    if (kind && !excluded && a->AddressLength == 6) chosen = a;
  }
  if (!chosen) return {};
  char text[13];
  // Gives twelve upper-case hex digits with no separators, so bytes 00 1A 2B 3C 4D 5E become
  // "001A2B3C4D5E". The 13 bytes hold these digits and the null.
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", chosen->Address[0], chosen->Address[1],
                chosen->Address[2], chosen->Address[3], chosen->Address[4], chosen->Address[5]);
  return text;
}

}  // namespace platform
