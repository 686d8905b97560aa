/*
 * Fills a format with at most one printf conversion of an allowed kind and returns the format
 * unchanged when the format is unusable. split finds that single conversion, with its flags and at
 * most three width and three precision digits. It also returns the literal text around the
 * conversion with "%%" unescaped. print measures the output with a first snprintf and writes it
 * with a second.
 */
#include "src/Common/TextFormat.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kMaxDigits = 3;

// "%%" becomes "%"; the caller has made sure no other "%" is left.
std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // Example: for "50%%" the first '%' is copied and the second is skipped, giving "50%".
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
  }
  return out;
}

std::size_t skipDigits(const std::string& s, std::size_t i) {
  const std::size_t start = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  // More than three digits gives npos, which split treats as unusable: "%1234d" is rejected, while
  // "%123d" passes this check.
  return i - start > kMaxDigits ? std::string::npos : i;
}

template <class T>
std::string print(const std::string& conversion, T value) {
  const int n = std::snprintf(nullptr, 0, conversion.c_str(), value);
  if (n < 0) return {};
  std::vector<char> out(static_cast<std::size_t>(n) + 1);
  std::snprintf(out.data(), out.size(), conversion.c_str(), value);
  return std::string(out.data(), static_cast<std::size_t>(n));
}

}  // namespace

TextFormat::Parts TextFormat::split(const std::string& format, const char* conversions, std::string& before,
                       std::string& conversion, std::string& after) {
  std::size_t start = std::string::npos, end = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    // A second unescaped '%' makes the whole format unusable, so "%s and %s" comes back unchanged.
    if (start != std::string::npos) return Parts::Unusable;  // a second conversion
    std::size_t j = i + 1;
    while (j < format.size() && std::strchr("-+ #0", format[j])) ++j;
    j = skipDigits(format, j);
    // Example: in "%-08.2f" the flags "-0" are skipped, "8" is the width, ".2" the precision, and
    // 'f' must be one of the allowed letters.
    if (j != std::string::npos && j < format.size() && format[j] == '.') j = skipDigits(format, j + 1);
    // strchr also finds the terminating null, so a NUL character at the conversion position is
    // rejected explicitly.
    if (j == std::string::npos || j >= format.size() || !std::strchr(conversions, format[j]) ||
        format[j] == '\0')
      return Parts::Unusable;
    start = i;
    end = j + 1;
    i = j;
  }
  if (start == std::string::npos) {
    before = unescape(format);
    return Parts::Plain;
  }
  before = unescape(format.substr(0, start));
  conversion = format.substr(start, end - start);
  after = unescape(format.substr(end));
  return Parts::OneConversion;
}

std::string TextFormat::withDouble(const std::string& format, double value) {
  std::string before, conversion, after;
  switch (split(format, "fFeEgG", before, conversion, after)) {
    case Parts::OneConversion: return before + print(conversion, value) + after;
    // With no conversion the value is ignored and only the unescaped text is returned.
    case Parts::Plain: return before;
    case Parts::Unusable: break;
  }
  return format;
}

std::string TextFormat::withText(const std::string& format, const std::string& value) {
  std::string before, conversion, after;
  switch (split(format, "s", before, conversion, after)) {
    case Parts::OneConversion: return before + print(conversion, value.c_str()) + after;
    case Parts::Plain: return before;
    case Parts::Unusable: break;
  }
  return format;
}
