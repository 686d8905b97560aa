#include "IniFile.h"

#include <climits>

#include "../AsciiCase.h"

namespace platform {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  return v;
}

}  // namespace

IniFile IniFile::parse(std::string_view text) {
  IniFile ini;
  std::string section;
  bool inSection = false;
  while (!text.empty()) {
    auto eol = text.find('\n');
    std::string_view line = trim(text.substr(0, eol));
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      auto close = line.find(']');
      inSection = close != std::string_view::npos;
      if (inSection) section = std::string(trim(line.substr(1, close - 1)));
      continue;
    }
    auto eq = line.find('=');
    if (!inSection || eq == std::string_view::npos) continue;
    ini.entries_.push_back({section, std::string(trim(line.substr(0, eq))),
                            std::string(unquote(trim(line.substr(eq + 1))))});
  }
  return ini;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  for (const auto& e : entries_) {
    if (equalsNoCase(e.section, section) && equalsNoCase(e.key, key)) return e.value;
  }
  return std::nullopt;
}

int IniFile::intValue(std::string_view section, std::string_view key, int defaultValue) const {
  auto v = value(section, key);
  if (!v) return defaultValue;
  std::string_view s = *v;
  while (!s.empty() && (isBlank(s.front()) || s.front() == '\n')) s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.front() < '0' || s.front() > '9') return defaultValue;
  long long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > INT_MAX) n = static_cast<long long>(INT_MAX) + 1;  // saturate, keep the sign step
  }
  if (negative) n = -n;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

}  // namespace platform
