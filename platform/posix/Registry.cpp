#include "../Registry.h"

#include <cstdlib>
#include <mutex>

#include "../AsciiCase.h"
#include "../Files.h"

namespace platform {
namespace {

std::mutex folderMutex;
std::string folderOverride;  // guarded by folderMutex; empty: the default folder

constexpr std::size_t kMaxValueBytes = 64 * 1024;
// Lists of paths (the pending-rename list) grow far beyond a text value.
constexpr std::size_t kMaxMultiBytes = 32 * 1024 * 1024;

// The store: INSTALLER_REGISTRY_DIR, else the user's configuration folder.
std::string storeFolder() {
  {
    std::lock_guard lock(folderMutex);
    if (!folderOverride.empty()) return folderOverride;
  }
  if (const char* dir = std::getenv("INSTALLER_REGISTRY_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return joinPath(xdg, "installer-registry");
  const char* home = std::getenv("HOME");
  return joinPath(joinPath(home && *home ? home : "/tmp", ".config"), "installer-registry");
}

// Registry names compare without regard to ASCII case. Every byte outside letters, digits, "-"
// and "_" is percent-encoded, so no name can become "..", a separator or a hidden file.
std::string encodeComponent(const std::string& name) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : asciiLower(name)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out.empty() ? std::string("%") : out;  // the default value has an empty name
}

std::string keyFolder(RegistryRoot root, const std::string& subkey) {
  std::string path = joinPath(storeFolder(), root == RegistryRoot::LocalMachine ? "HKLM" : "HKCU");
  std::string component;
  auto flush = [&] {
    if (!component.empty()) path = joinPath(path, encodeComponent(component));
    component.clear();
  };
  for (char c : subkey) {
    if (c == '\\') flush();
    else component += c;
  }
  flush();
  return path;
}

// A value's type is the suffix of its file; writing one type removes the other, as a value has
// one type at a time.
std::string valueFile(RegistryRoot root, const std::string& subkey, const std::string& name) {
  return joinPath(keyFolder(root, subkey), encodeComponent(name) + ".value");
}

std::string multiFile(RegistryRoot root, const std::string& subkey, const std::string& name) {
  return joinPath(keyFolder(root, subkey), encodeComponent(name) + ".multi");
}

// Strings each followed by a zero byte; the list's own closing zero comes last.
std::vector<std::string> splitMulti(const std::string& data) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < data.size()) {
    std::size_t end = data.find('\0', start);
    if (end == std::string::npos) end = data.size();
    out.push_back(data.substr(start, end - start));
    start = end + 1;
  }
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

}  // namespace

std::optional<std::string> readRegistryText(RegistryRoot root, const std::string& subkey,
                                            const std::string& name) {
  return readFile(valueFile(root, subkey, name), kMaxValueBytes);
}

bool writeRegistryText(RegistryRoot root, const std::string& subkey, const std::string& name,
                       const std::string& text) {
  if (text.size() > kMaxValueBytes) return false;
  const std::string folder = keyFolder(root, subkey);
  if (!createFolders(folder) || !writeFileAtomic(valueFile(root, subkey, name), text)) return false;
  removeFile(multiFile(root, subkey, name));
  return true;
}

bool writeRegistryTextUnterminated(RegistryRoot root, const std::string& subkey,
                                   const std::string& name, const std::string& text) {
  // The store keeps a text's exact bytes: there is no terminator to leave out.
  return writeRegistryText(root, subkey, name, text);
}

bool registryKeyOpens(RegistryRoot root, const std::string& subkey) {
  return folderExists(keyFolder(root, subkey));
}

std::optional<std::vector<std::string>> readRegistryMultiText(RegistryRoot root,
                                                              const std::string& subkey,
                                                              const std::string& name) {
  auto data = readFile(multiFile(root, subkey, name), kMaxMultiBytes);
  if (!data) return std::nullopt;
  return splitMulti(*data);
}

bool writeRegistryMultiText(RegistryRoot root, const std::string& subkey, const std::string& name,
                            const std::vector<std::string>& strings) {
  std::string data;
  for (const auto& s : strings) {
    if (s.find('\0') != std::string::npos) return false;
    data += s;
    data += '\0';
  }
  data += '\0';
  if (data.size() > kMaxMultiBytes) return false;
  const std::string folder = keyFolder(root, subkey);
  if (!createFolders(folder) || !writeFileAtomic(multiFile(root, subkey, name), data)) return false;
  removeFile(valueFile(root, subkey, name));
  return true;
}

RegistryRedirect::RegistryRedirect() {
  auto folder = makeTempFolder("registry-");
  if (!folder) return;
  place_ = *folder;
  std::lock_guard lock(folderMutex);
  folderOverride = place_;
  active_ = true;
}

RegistryRedirect::~RegistryRedirect() {
  if (!active_) return;
  {
    std::lock_guard lock(folderMutex);
    folderOverride.clear();
  }
  removeTree(place_);
}

}  // namespace platform
