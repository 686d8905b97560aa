#include "../Profile.h"

#include "../Files.h"
#include "IniFile.h"

namespace platform {
namespace {

// Windows reads a profile of any size; this reader stops at a size no settings file reaches,
// so that a huge file beside the executable costs no more than that.
constexpr std::size_t kMaxProfileBytes = 16u << 20;

IniFile load(const std::string& path) {
  auto text = readFile(path, kMaxProfileBytes);
  return IniFile::parse(text ? *text : std::string());
}

}  // namespace

int readProfileInt(const std::string& path, const std::string& section, const std::string& key,
                   int defaultValue) {
  return load(path).intValue(section, key, defaultValue);
}

std::string readProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& defaultValue) {
  return load(path).value(section, key).value_or(defaultValue);
}

}  // namespace platform
