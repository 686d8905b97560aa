/*
 * Checks names and URLs from remote replies before they are used. A strict UTF-8 decoder underlies
 * the character checks: IsValidUtf8 uses it alone. scanName also refuses separators, colons,
 * quotes and control characters, and counts UTF-16 units for the length limits. Byte-level helpers
 * catch wildcards, quote marks and ASCII control characters in folders and URLs.
 */
#include "src/FuntionImpl/RemoteName.h"

#include <cstdint>

#include "platform/AsciiCase.h"

namespace FuntionImpl {

namespace {

// The next code point of text at i, advancing i; false for a malformed sequence.
bool nextCodePoint(std::string_view text, std::size_t& i, std::uint32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) {
    cp = lead;
    return true;
  }
  std::size_t extra = 0;
  std::uint32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, min = 0x80, cp = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, min = 0x800, cp = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, min = 0x10000, cp = lead & 0x07u;
  } else {
    return false;
  }
  // The remaining bytes are checked before they are read, so a truncated sequence at the end fails
  // instead of reading past the text.
  if (text.size() - i < extra) return false;
  for (std::size_t k = 0; k < extra; ++k) {
    const auto c = static_cast<unsigned char>(text[i++]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3Fu);
  }
  // Overlong forms are rejected by the minimum value for each length: 0xC0 0x80 decodes to 0,
  // which is below 0x80. Surrogates and values past U+10FFFF are rejected too.
  return cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// Covers the C0 controls, DEL and the C1 range.
bool isControl(std::uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

bool isRefusedInName(std::uint32_t cp) {
  return isControl(cp) || cp == '/' || cp == '\\' || cp == ':' || cp == '"' || cp == '\'';
}

// Walks the text; false when it is malformed or holds a refused character. units receives the
// UTF-16 length.
bool scanName(std::string_view text, std::size_t& units) {
  units = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    if (!nextCodePoint(text, i, cp) || isRefusedInName(cp)) return false;
    // Code points from U+10000 up take a surrogate pair of two UTF-16 units, so a four-byte
    // character counts 2.
    units += cp >= 0x10000 ? 2 : 1;
  }
  return true;
}


bool hasControl(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// Characters that no Windows file name may hold besides the separators and the colon, plus the
// quote characters that would end an argument of a command line.
bool hasForbiddenMark(const std::string& text) {
  return text.find_first_of("\"'*?<>|`") != std::string::npos;
}

}  // namespace


bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    if (!nextCodePoint(text, i, cp)) return false;
  }
  return true;
}

bool IsSafeVersionText(std::string_view text) {
  // The length is checked before the character loop, and ".." is refused even though a single dot
  // is allowed.
  if (text.empty() || text.size() > 32 || text.find("..") != std::string_view::npos) return false;
  for (char c : text) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool IsSafeProductName(std::string_view text, std::size_t maxUtf16Units) {
  std::size_t units = 0;
  return scanName(text, units) && units <= maxUtf16Units;
}

bool IsBareFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name.find("..") != std::string_view::npos) return false;
  const std::string text(name);
  std::size_t units = 0;
  // hasForbiddenMark adds the wildcards, angle brackets, pipe and backtick that scanName lets
  // through.
  if (!scanName(text, units) || hasForbiddenMark(text)) return false;
  // "." and names ending in a dot or blank are refused; ".." has already failed above.
  return name != "." && name.back() != '.' && name.back() != ' ';
}

bool IsRelativeFolder(const std::string& folder) {
  if (folder.empty() || folder.size() > 255) return false;
  // A trailing backslash would escape the closing quote of the folder's command-line argument.
  const std::string ends = "/\\. ";
  // A leading separator would make the folder absolute; the trailing-character rule covers "/",
  // "\\", "." and a blank.
  if (folder.front() == '/' || folder.front() == '\\' || ends.find(folder.back()) != std::string::npos)
    return false;
  if (folder.find(':') != std::string::npos || folder.find("..") != std::string::npos) return false;
  return !hasControl(folder) && !hasForbiddenMark(folder);
}

bool IsWebUrl(const std::string& url) {
  if (!platform::startsWithNoCase(url, "http://") && !platform::startsWithNoCase(url, "https://"))
    return false;
  // Blanks, quotes, angle brackets, backslashes and backticks are refused anywhere in the URL.
  return !hasControl(url) && url.find_first_of(" \"'<>\\`") == std::string::npos;
}

std::string UrlFileName(const std::string& url) {
  const auto slash = url.rfind('/');
  // A URL without "/" is returned whole.
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

std::optional<std::string> PictureExtension(const std::string& url) {
  const auto dot = url.rfind('.');
  // The extension includes its dot and keeps the URL's letter case, e.g. ".JPG".
  if (dot == std::string::npos) return std::nullopt;
  const std::string ext = url.substr(dot);
  for (const char* allowed : {".png", ".jpg", ".jpeg", ".bmp", ".gif"})
    if (platform::equalsNoCase(ext, allowed)) return ext;
  return std::nullopt;
}

}  // namespace FuntionImpl
