/*
 * Reports facts about a Linux-like host by reading /proc, /sys, /etc and the environment: OS name,
 * architecture, UI language, root volume identity, mounted volumes, framebuffer size and the
 * address of the default-route adapter. The Windows-only queries return empty values. Small
 * helpers feed the public functions: firstLine reads single-value files, and rootDevice and
 * rootFilesystemUuid find the root filesystem's identity, which systemVolumeGuid and
 * systemVolumeSerialText both reuse. Missing files read as empty strings, so most queries fall
 * back to an empty, zero or absent result rather than failing.
 */
#include "../SystemInfo.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "../AsciiCase.h"

namespace fs = std::filesystem;

#ifndef INSTALLER_VERSION
#define INSTALLER_VERSION "0.0.0.0"
#endif

namespace platform {
namespace {

// A missing or unreadable file yields an empty string, as does an empty first line.
std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Strips one pair of matching outer quotes, double or single; a value opened with one kind and
// closed with the other keeps both.
std::string unquote(std::string v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}

std::string machine() {
  struct utsname u {};
  // Empty when uname fails, which makes the 64-bit test below false.
  return uname(&u) == 0 ? std::string(u.machine) : std::string();
}

// POSIX locale "ll_CC" to the Windows identifier of the same language and country, so that the
// installer's locale-name table applies unchanged. Languages without a country row fall back to
// their primary language's usual row.
std::uint16_t langIdOf(const std::string& locale) {
  static const std::map<std::string, std::uint16_t> rows = {
      {"ar_SA", 0x0401}, {"bg_BG", 0x0402}, {"ca_ES", 0x0403}, {"zh_TW", 0x0404}, {"cs_CZ", 0x0405},
      {"da_DK", 0x0406}, {"de_DE", 0x0407}, {"el_GR", 0x0408}, {"en_US", 0x0409}, {"es_ES", 0x0c0a},
      {"fi_FI", 0x040b}, {"fr_FR", 0x040c}, {"he_IL", 0x040d}, {"hu_HU", 0x040e}, {"is_IS", 0x040f},
      {"it_IT", 0x0410}, {"ja_JP", 0x0411}, {"ko_KR", 0x0412}, {"nl_NL", 0x0413}, {"nb_NO", 0x0414},
      {"pl_PL", 0x0415}, {"pt_BR", 0x0416}, {"ro_RO", 0x0418}, {"ru_RU", 0x0419}, {"hr_HR", 0x041a},
      {"sk_SK", 0x041b}, {"sq_AL", 0x041c}, {"sv_SE", 0x041d}, {"th_TH", 0x041e}, {"tr_TR", 0x041f},
      {"ur_PK", 0x0420}, {"id_ID", 0x0421}, {"uk_UA", 0x0422}, {"be_BY", 0x0423}, {"sl_SI", 0x0424},
      {"et_EE", 0x0425}, {"lv_LV", 0x0426}, {"lt_LT", 0x0427}, {"fa_IR", 0x0429}, {"vi_VN", 0x042a},
      {"hy_AM", 0x042b}, {"eu_ES", 0x042d}, {"mk_MK", 0x042f}, {"af_ZA", 0x0436}, {"ka_GE", 0x0437},
      {"hi_IN", 0x0439}, {"ms_MY", 0x043e}, {"kk_KZ", 0x043f}, {"sw_KE", 0x0441}, {"ta_IN", 0x0449},
      {"gl_ES", 0x0456}, {"zh_CN", 0x0804}, {"de_CH", 0x0807}, {"en_GB", 0x0809}, {"es_MX", 0x080a},
      {"fr_BE", 0x080c}, {"nl_BE", 0x0813}, {"nn_NO", 0x0814}, {"pt_PT", 0x0816}, {"sv_FI", 0x081d},
      {"zh_HK", 0x0c04}, {"de_AT", 0x0c07}, {"en_AU", 0x0c09}, {"fr_CA", 0x0c0c}, {"zh_SG", 0x1004},
      {"en_CA", 0x1009}, {"fr_CH", 0x100c}, {"en_NZ", 0x1409}, {"en_IE", 0x1809}, {"en_ZA", 0x1c09},
      {"es_AR", 0x2c0a}, {"es_CO", 0x240a}, {"es_CL", 0x340a}, {"es_PE", 0x280a}, {"ar_EG", 0x0c01},
      {"en_PH", 0x3409}, {"en_IN", 0x4009}, {"ms_BN", 0x083e}, {"es_VE", 0x200a}, {"zh_MO", 0x1404},
  };
  static const std::map<std::string, std::uint16_t> languages = {
      {"ar", 0x0401}, {"de", 0x0407}, {"en", 0x0409}, {"es", 0x0c0a}, {"fr", 0x040c},
      {"it", 0x0410}, {"ja", 0x0411}, {"ko", 0x0412}, {"nl", 0x0413}, {"pl", 0x0415},
      {"pt", 0x0416}, {"ru", 0x0419}, {"sv", 0x041d}, {"tr", 0x041f}, {"zh", 0x0804},
      {"cs", 0x0405}, {"da", 0x0406}, {"el", 0x0408}, {"fi", 0x040b}, {"hu", 0x040e},
      {"no", 0x0414}, {"nb", 0x0414}, {"uk", 0x0422}, {"vi", 0x042a}, {"th", 0x041e},
      {"id", 0x0421}, {"he", 0x040d}, {"ro", 0x0418},
  };
  // Codeset and modifier are cut first: "de_AT.UTF-8@euro" becomes "de_AT", found in rows as
  // 0x0c07; "pt_AO.UTF-8" has no row, so its language part "pt" gives 0x0416.
  const std::string base = locale.substr(0, locale.find_first_of(".@"));
  if (auto it = rows.find(base); it != rows.end()) return it->second;
  if (auto it = languages.find(base.substr(0, base.find('_'))); it != languages.end())
    return it->second;
  return 0;  // "C", "POSIX" or unknown: the neutral language
}

// The device of the root filesystem as "major:minor".
std::string rootDevice() {
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, dev, root, mountPoint;
    // mountinfo lines start with mount id, parent id, "major:minor", the mounted root and the
    // mount point; only these five are read, and the first line whose mount point is "/" wins.
    fields >> id >> parent >> dev >> root >> mountPoint;
    if (mountPoint == "/") return dev;
  }
  return {};
}

// Each /dev/disk/by-uuid link is resolved to its device node, and that node's "major:minor" from
// /sys is compared with the root's; the matching link's own name is the UUID returned.
std::string rootFilesystemUuid() {
  const std::string dev = rootDevice();
  std::error_code ec;
  if (!dev.empty() && fs::is_directory("/dev/disk/by-uuid", ec)) {
    for (const auto& entry : fs::directory_iterator("/dev/disk/by-uuid", ec)) {
      const auto target = fs::canonical(entry.path(), ec);
      // Dangling or unresolvable links are skipped rather than ending the search.
      if (ec) continue;
      const std::string name = target.filename().string();
      if (firstLine("/sys/class/block/" + name + "/dev") == dev) return entry.path().filename().string();
    }
  }
  // Containers and overlay roots have no filesystem UUID; the machine id is the next stable
  // identifier of the installation.
  return firstLine("/etc/machine-id");
}

// Bus type of a block device ("sda1" -> "sda"): USB when its device path goes through a USB
// controller, 0 when the system does not say.
int busTypeOfDevice(const std::string& device) {
  // Only device paths under /dev/ are looked up; any other source reports 0.
  if (device.rfind("/dev/", 0) != 0) return 0;
  std::error_code ec;
  const auto sysPath = fs::canonical("/sys/class/block/" + device.substr(5), ec);
  if (ec) return 0;
  const std::string p = sysPath.string();
  // The resolved /sys path names each controller above the device, so the order of these tests
  // decides: a path containing "/usb" is reported as USB even if it also contains another bus
  // name.
  if (p.find("/usb") != std::string::npos) return 7;
  if (p.find("/nvme") != std::string::npos) return 17;
  if (p.find("/ata") != std::string::npos) return 11;
  if (p.find("/virtio") != std::string::npos) return 0;
  return 0;
}

}  // namespace

// The Windows version and registry queries have nothing to read here and always return no value.
std::optional<OsVersion> ntVersionNumbers() { return std::nullopt; }
std::optional<OsVersion> trueOsVersion() { return std::nullopt; }
std::optional<CompatibleVersion> compatibleVersion() { return std::nullopt; }
std::optional<std::string> registryCurrentBuild() { return std::nullopt; }

std::string systemOsName() {
  std::ifstream in("/etc/os-release");
  std::string line, name, version;
  while (std::getline(in, line)) {
    // PRETTY_NAME wins at once; otherwise NAME and VERSION_ID are joined, so NAME=Foo with
    // VERSION_ID="2" gives "Foo 2".
    if (line.rfind("PRETTY_NAME=", 0) == 0) return unquote(line.substr(12));
    if (line.rfind("NAME=", 0) == 0) name = unquote(line.substr(5));
    if (line.rfind("VERSION_ID=", 0) == 0) version = unquote(line.substr(11));
  }
  if (!name.empty()) return version.empty() ? name : name + " " + version;
  // Without a usable os-release the kernel's own name and release are used, and an empty string if
  // uname fails.
  struct utsname u {};
  if (uname(&u) != 0) return {};
  return std::string(u.sysname) + " " + u.release;
}

bool nativeArchIs64Bit() {
  const std::string m = machine();
  // Any other machine name, including an empty one, counts as 32-bit.
  return m == "x86_64" || m == "aarch64" || m == "ppc64le" || m == "s390x" || m == "riscv64";
}

// True only for a 32-bit build of this program running on one of the 64-bit machines above.
bool isWow64() { return sizeof(void*) == 4 && nativeArchIs64Bit(); }

std::uint16_t uiLanguageId() {
  // Checked in POSIX precedence order; a variable that is set but empty is skipped, so LC_ALL=""
  // falls through to LC_MESSAGES.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return langIdOf(v);
  }
  return 0;
}

std::optional<std::array<std::uint16_t, 4>> fileVersion(const std::string& path) {
  std::error_code ec;
  // Only the running executable has a version here; any other path, or a failed comparison such as
  // one on a missing file, gives no value.
  if (!fs::equivalent(path, "/proc/self/exe", ec) || ec) return std::nullopt;
  std::array<std::uint16_t, 4> parts{};
  std::istringstream in(INSTALLER_VERSION);
  std::string piece;
  for (auto& part : parts) {
    if (!std::getline(in, piece, '.')) return std::nullopt;
    part = static_cast<std::uint16_t>(std::strtoul(piece.c_str(), nullptr, 10));
  }
  return parts;
}

std::optional<ScreenInfo> screenInfo() {
  // Without a window system library the framebuffer is the one display the system describes.
  const std::string size = firstLine("/sys/class/graphics/fb0/virtual_size");
  const auto comma = size.find(',');
  if (comma == std::string::npos) return std::nullopt;
  // The sysfs file holds "width,height", e.g. "1920,1080"; a missing file or a zero size gives no
  // value, and the same pair fills both sizes of ScreenInfo.
  const int w = std::atoi(size.substr(0, comma).c_str());
  const int h = std::atoi(size.substr(comma + 1).c_str());
  if (w <= 0 || h <= 0) return std::nullopt;
  return ScreenInfo{w, h, w, h};
}

std::vector<Volume> volumes() {
  std::vector<Volume> out;
  std::ifstream in("/proc/self/mounts");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    fields >> device >> mountPoint >> type;
    // /proc/self/mounts writes spaces and some other characters in mount points as octal escapes
    // such as \040; such mount points are skipped rather than unescaped, as are sources not under
    // /dev/.
    if (device.rfind("/dev/", 0) != 0 || mountPoint.find("\\0") != std::string::npos) continue;
    struct statvfs st {};
    // A mount point that cannot be queried is left out of the list.
    if (statvfs(mountPoint.c_str(), &st) != 0) continue;
    Volume v;
    v.root = mountPoint;
    // Only a removable flag of exactly "1" marks the volume as not fixed; a missing flag file
    // reads as empty and counts as fixed.
    v.fixed = firstLine("/sys/class/block/" + device.substr(5) + "/removable") != "1";
    v.busType = busTypeOfDevice(device);
    // f_bavail counts blocks free to unprivileged users in units of f_frsize: 1000 blocks of 4096
    // bytes give 4096000.
    v.freeBytes = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    out.push_back(v);
  }
  return out;
}

// There are no drive letters here, so every letter reports bus type 0.
int driveBusType(char) { return 0; }

std::string systemVolumeGuid() { return rootFilesystemUuid(); }

std::string systemVolumeSerialText() {
  std::string id = rootFilesystemUuid();
  // Dashes are dropped and letters uppercased: "ab12-cd34" becomes "AB12CD34"; a machine-id
  // fallback has no dashes and is only uppercased.
  id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
  return asciiUpper(id);
}

std::string primaryAdapterAddress() {
  std::ifstream in("/proc/net/route");
  std::string line;
  // The first line holds column titles and is skipped.
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string iface, destination;
    fields >> iface >> destination;
    // Destination 00000000 is the default route; interface names with a slash are skipped so the
    // name stays one path component under /sys/class/net.
    if (destination != "00000000" || iface.find('/') != std::string::npos) continue;
    std::string mac = firstLine("/sys/class/net/" + iface + "/address");
    mac.erase(std::remove(mac.begin(), mac.end(), ':'), mac.end());
    mac = asciiUpper(mac);
    // The first default-route interface with a non-zero 12-digit address wins: "aa:bb:cc:dd:ee:ff"
    // becomes "AABBCCDDEEFF". An interface without an address file reads as empty and is passed
    // over.
    if (mac.size() == 12 && mac != "000000000000") return mac;
  }
  return {};
}

}  // namespace platform
