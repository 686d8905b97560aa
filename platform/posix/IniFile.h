#pragma once
// An INI file read the way the Windows private-profile functions read one: "[section]" lines,
// "key=value" lines, ';' comments; section and key names trimmed and compared without regard
// to ASCII case; values trimmed, one pair of enclosing quotes removed; the first match wins.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
public:
  static IniFile parse(std::string_view text);

  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // Leading white space, an optional sign and the leading decimal digits of the value;
  // defaultValue when the key is missing or has no digits.
  int intValue(std::string_view section, std::string_view key, int defaultValue) const;

private:
  struct Entry {
    std::string section;
    std::string key;
    std::string value;
  };
  std::vector<Entry> entries_;
};

}  // namespace platform
