/*
 * Decides whether a URL's host is a loopback address. It strips the scheme, cuts the authority at
 * the first "/", "?" or "#" and refuses user information. It then splits the host from an optional
 * numeric port and compares the lowercased host.
 */
#include "LoopbackUrl.h"

#include <string>

#include "platform/AsciiCase.h"

namespace {

bool isLoopbackIpv4(std::string_view host) {
  int parts = 0;
  int first = -1;
  while (parts < 4) {
    std::size_t digits = 0;
    int value = 0;
    // Each part takes at most three digits, so "0127.0.0.1" stops after "012" and then fails on
    // the missing dot.
    while (digits < host.size() && host[digits] >= '0' && host[digits] <= '9' && digits < 3) {
      value = value * 10 + (host[digits] - '0');
      ++digits;
    }
    if (digits == 0 || value > 255) return false;
    if (parts == 0) first = value;
    host.remove_prefix(digits);
    ++parts;
    if (parts < 4) {
      if (host.empty() || host.front() != '.') return false;
      host.remove_prefix(1);
    }
  }
  return host.empty() && first == 127;
}

}  // namespace

bool isLoopbackUrl(std::string_view url) {
  if (platform::startsWithNoCase(url, "http://")) {
    url.remove_prefix(7);
  } else if (platform::startsWithNoCase(url, "https://")) {
    url.remove_prefix(8);
  } else {
    return false;
  }
  std::string_view authority = url.substr(0, url.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return false;
  std::string_view host;
  std::string_view rest;
  if (!authority.empty() && authority.front() == '[') {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    rest = authority.substr(close + 1);
  } else {
    auto colon = authority.find(':');
    host = authority.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
  }
  if (!rest.empty()) {  // only ":port" may follow the host
    // The port part is ":" followed by one to five digits, e.g. ":8080".
    if (rest.front() != ':' || rest.size() < 2 || rest.size() > 6) return false;
    for (char c : rest.substr(1)) {
      if (c < '0' || c > '9') return false;
    }
  }
  const std::string lower = platform::asciiLower(host);
  return lower == "localhost" || lower == "[::1]" || isLoopbackIpv4(lower);
}
