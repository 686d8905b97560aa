/*
 * Guards opening URLs through the shell. A text reaches the target's backend only after
 * isShellWebUrl accepts it; a refused text is logged on one line instead.
 */
#include "Shell.h"

#include <cstdio>

#include <easylogging++.h>

#include "AsciiCase.h"
#include "ShellBackend.h"

namespace platform {
namespace {

// A refused text as one log line: control characters written as \xNN.
std::string printable(std::string_view text) {
  // Each byte below 0x20, and 0x7f, becomes four characters, so a newline byte 0x0a is written as
  // \x0a and cannot split the log line.
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

bool isShellWebUrl(std::string_view url) {
  std::string_view rest;
  if (startsWithNoCase(url, "http://")) rest = url.substr(7);
  else if (startsWithNoCase(url, "https://")) rest = url.substr(8);
  // A host must follow the scheme.
  if (rest.empty() || rest.find_first_of("/?#@:") == 0) return false;
  // The whole URL is checked, scheme included, not only rest.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
  }
  return true;
}

bool shellOpenUrl(const std::string& url) {
  if (!isShellWebUrl(url)) {
    LOG(INFO) << " Shell open refused, not a web URL: " << printable(url);
    return false;
  }
  return shell_backend::openWebUrl(url);
}

}  // namespace platform
