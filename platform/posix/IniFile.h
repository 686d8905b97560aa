#pragma once
// An INI file read the way the Windows private-profile functions read one, so that a settings
// file means the same on both builds:
// - a byte-order mark selects UTF-16 (little or big endian) or UTF-8; other files are bytes;
// - lines end at CR or LF; blanks around lines, names and values are dropped; ';' starts a
//   comment line;
// - "[name]" starts a section (the name runs to the last ']'); a '[' line without ']' is an
//   ordinary line of the current section;
// - "key=value" (the key runs to the first '='); a line without '=' is a key without a value,
//   which hides later lines of the same key and reads as missing;
// - only the first section of a name counts, and in it the first line of a key; names are
//   compared without regard to ASCII case; a value ends at a NUL and loses one pair of
//   enclosing quotes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
public:
  static IniFile parse(std::string_view bytes);

  // The value, or nothing when the key is missing or has no '='.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // The value as GetPrivateProfileInt reads it: defaultValue when it is missing or empty;
  // otherwise its first 29 characters as a C-style integer (leading control characters and
  // blanks skipped, a sign, "0x"/"0o"/"0b" prefixes), wrapping modulo 2^32, and 0 when no
  // digit follows.
  int intValue(std::string_view section, std::string_view key, int defaultValue) const;

private:
  struct Key {
    std::string name;
    std::optional<std::string> value;
  };
  struct Section {
    std::string name;
    std::vector<Key> keys;
  };

  void addLine(std::string_view line);
  const Key* find(std::string_view section, std::string_view key) const;

  std::vector<Section> sections_;
};

}  // namespace platform
