/*
 * Implements the three encoders. encode serves both percentEncode variants; in fragment mode it
 * also keeps '&', '=' and escapes already made.
 */
#include "UrlEncoding.h"

namespace {

const char* const kHex = "0123456789abcdef";

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')';
}

bool hexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool escapeAt(std::string_view text, std::size_t i) {
  // Two characters must follow the '%': "%4" at the end of the text is no escape, so it is encoded
  // as "%254".
  return text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) && hexDigit(text[i + 2]);
}

void appendEscaped(std::string& out, unsigned char c) {
  out += '%';
  // The high and low nibble become two lower-case hex digits, e.g. a space (0x20) gives "%20" and
  // 0xE9 gives "%e9".
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

std::string encode(std::string_view text, bool fragment) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (unreserved(c) || (fragment && (c == '&' || c == '=' || escapeAt(text, i))))
      out += static_cast<char>(c);
    else
      appendEscaped(out, c);
  }
  return out;
}

}  // namespace

std::string percentEncodeFragment(std::string_view text) { return encode(text, true); }
std::string percentEncodeValue(std::string_view text) { return encode(text, false); }

std::string escapeFragmentValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '%' || c == '&' || c == '=')
      appendEscaped(out, static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out;
}
