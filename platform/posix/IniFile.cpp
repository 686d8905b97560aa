#include "IniFile.h"

#include <cstdint>

#include "../AsciiCase.h"

namespace platform {
namespace {

// The blanks of the Windows reader: C white space and Ctrl-Z.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Names and values are C strings on Windows: nothing after a NUL counts.
std::string_view cutAtNul(std::string_view s) { return s.substr(0, s.find('\0')); }

std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  return v;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 without its byte-order mark to UTF-8; a lone surrogate becomes U+FFFD and an odd
// last byte is dropped.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  auto unit = [&](std::size_t i) {
    auto hi = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
    auto lo = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
    return static_cast<std::uint32_t>(hi << 8 | lo);
  };
  const std::size_t n = bytes.size() / 2;
  std::string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
      u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      u = 0xFFFD;
    }
    appendUtf8(out, u);
  }
  return out;
}

std::string decode(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return utf16ToUtf8(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return utf16ToUtf8(bytes.substr(2), true);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return std::string(bytes);
}

int digitOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// The system's string-to-integer conversion with base 0: no overflow check, the sum wraps.
int toInteger(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
    base = s[1] == 'x' ? 16 : s[1] == 'o' ? 8 : 2;
    s.remove_prefix(2);
  }
  std::uint32_t total = 0;
  for (char c : s) {
    int d = digitOf(c);
    if (d >= base) break;
    total = total * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
  }
  if (negative) total = 0u - total;
  return static_cast<int>(total);
}

// GetPrivateProfileInt reads the value into a buffer of 30 characters.
constexpr std::size_t kIntValueChars = 29;

}  // namespace

IniFile IniFile::parse(std::string_view bytes) {
  IniFile ini;
  ini.sections_.push_back({});  // lines before the first section header
  const std::string text = decode(bytes);
  std::string_view rest = text;
  while (!rest.empty()) {
    auto eol = rest.find_first_of("\r\n");
    ini.addLine(rest.substr(0, eol));
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
  }
  return ini;
}

void IniFile::addLine(std::string_view raw) {
  std::string_view line = trim(raw);
  if (line.empty() || line.front() == ';') return;
  if (line.front() == '[') {
    auto close = line.rfind(']');
    if (close != std::string_view::npos) {
      sections_.push_back({std::string(cutAtNul(trim(line.substr(1, close - 1)))), {}});
      return;
    }
  }
  auto eq = line.find('=');
  Key key{std::string(cutAtNul(trim(line.substr(0, eq)))), std::nullopt};
  if (eq != std::string_view::npos) {
    key.value = std::string(unquote(cutAtNul(trim(line.substr(eq + 1)))));
  }
  sections_.back().keys.push_back(std::move(key));
}

const IniFile::Key* IniFile::find(std::string_view section, std::string_view key) const {
  for (const auto& s : sections_) {
    if (&s == &sections_.front() || !equalsNoCase(s.name, section)) continue;
    for (const auto& k : s.keys) {
      if (equalsNoCase(k.name, key)) return &k;
    }
    return nullptr;  // only the first section of a name is read
  }
  return nullptr;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const Key* k = find(section, key);
  return k ? k->value : std::nullopt;
}

int IniFile::intValue(std::string_view section, std::string_view key, int defaultValue) const {
  auto v = value(section, key);
  if (!v || v->empty()) return defaultValue;
  return toInteger(std::string_view(*v).substr(0, kIntValueChars));
}

}  // namespace platform
