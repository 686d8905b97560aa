/*
 * Turns layout attribute text into colours, integers, rectangles, sizes, booleans, package paths
 * and image descriptors, answering nullopt for any text it cannot read. integer is the base
 * reader: rect and size split on commas and pass each piece to it. image uses rect, color and
 * integer for its fields. Every reader except image's bare-name case trims spaces and tabs first.
 */
#include "toolkit/AttributeParser.h"

#include <charconv>
#include <vector>

namespace ui {

std::string_view AttributeParser::trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<Color> AttributeParser::color(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // The length is checked after the '#' is removed: "#8372FF" has 6 digits and is accepted, while
  // "#FFF" is rejected.
  if (text.size() != 8 && text.size() != 6) return std::nullopt;
  Color value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Six digits carry no alpha, so an opaque alpha is added: "8372FF" becomes 0xFF8372FF.
  if (text.size() == 6) value |= 0xFF000000u;
  return value;
}

std::optional<int> AttributeParser::integer(std::string_view text) {
  text = trim(text);
  // from_chars accepts a leading '-' but not a '+', so the '+' is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An empty text fails, and so does any leftover such as "10px", because the parse must reach the
  // end.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Values beyond long long already fail as an overflow. The clamp to plus or minus 4*kMaxExtent
  // keeps the narrowing to int from wrapping.
  return static_cast<int>(std::clamp<long long>(value, -kMaxExtent * 4LL, kMaxExtent * 4LL));
}

std::optional<Rect> AttributeParser::rect(std::string_view text) {
  std::vector<int> parts;
  // At most four numbers are read and any further text is ignored: "1,2,3,4,5" gives {1,2,3,4}. An
  // empty field, as in "1,,3", fails the whole rect.
  while (!text.empty() && parts.size() < 4) {
    auto comma = text.find(',');
    auto v = integer(text.substr(0, comma));
    if (!v) return std::nullopt;
    parts.push_back(*v);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (parts.empty()) return std::nullopt;
  // Missing trailing values become 0: "1,2," gives {1,2,0,0}.
  parts.resize(4, 0);
  return Rect{parts[0], parts[1], parts[2], parts[3]};
}

std::optional<Size> AttributeParser::size(std::string_view text) {
  auto comma = text.find(',');
  auto cx = integer(text.substr(0, comma));
  if (!cx) return std::nullopt;
  if (comma == std::string_view::npos) return Size{*cx, *cx};
  // Everything after the first comma must be one integer, so "1,2,3" fails.
  auto cy = integer(text.substr(comma + 1));
  if (!cy) return std::nullopt;
  return Size{*cx, *cy};
}

std::optional<bool> AttributeParser::boolean(std::string_view text) {
  text = trim(text);
  // Only these four spellings are read; "TRUE" or "yes" give nullopt.
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

std::string AttributeParser::normalisePath(std::string_view path) {
  // "\\skin\\a.png" becomes "skin/a.png".
  std::string out(trim(path));
  for (char& c : out)
    if (c == '\\') c = '/';
  while (!out.empty() && out.front() == '/') out.erase(0, 1);
  return out;
}

// key='value' pairs; a text without any '=' is a bare file name.
std::optional<ImageDescriptor> AttributeParser::image(std::string_view text) {
  ImageDescriptor d;
  text = trim(text);
  if (text.find('=') == std::string_view::npos) {
    // A bare name is kept as written, without path normalising.
    d.file = std::string(text);
    return d;
  }
  while (!text.empty()) {
    text = trim(text);
    auto eq = text.find('=');
    // Each value must be in single quotes directly after '='; "file=a.png" rejects the whole
    // descriptor.
    if (eq == std::string_view::npos || eq + 1 >= text.size() || text[eq + 1] != '\'')
      return std::nullopt;
    std::string_view key = trim(text.substr(0, eq));
    auto close = text.find('\'', eq + 2);
    if (close == std::string_view::npos) return std::nullopt;
    // No escapes are read, so a value cannot contain a quote. A repeated key overwrites the
    // earlier value.
    std::string_view value = text.substr(eq + 2, close - eq - 2);
    text.remove_prefix(close + 1);
    // An unreadable source or dest stays nullopt, corner falls back to an empty Rect, and fade
    // defaults to 255 and is clamped: "300" gives 255.
    if (key == "file") d.file = std::string(value);
    else if (key == "source") d.source = rect(value);
    else if (key == "dest") d.dest = rect(value);
    else if (key == "corner") d.corner = rect(value).value_or(Rect{});
    else if (key == "mask") d.mask = color(value);
    else if (key == "fade") d.fade = std::clamp(integer(value).value_or(255), 0, 255);
    // Other modifiers (gdiplus, hole, xtiled...) change nothing in how this toolkit draws.
  }
  return d;
}

}  // namespace ui
