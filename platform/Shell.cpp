#include "Shell.h"

#include "AsciiCase.h"

namespace platform {

bool isShellWebUrl(std::string_view url) {
  std::string_view rest;
  if (startsWithNoCase(url, "http://")) rest = url.substr(7);
  else if (startsWithNoCase(url, "https://")) rest = url.substr(8);
  // A host must follow the scheme.
  if (rest.empty() || rest.find_first_of("/?#@:") == 0) return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
  }
  return true;
}

}  // namespace platform
