#pragma once
// The inline markup of texts with showhtml: {f N}{/f} font, {c #RRGGBB}{/c} colour, {a}{/a}
// link, {u}{/u} underline, {p}{/p} paragraph, {n}{/n} line break. Closing tags without an
// opening one are ignored, a blank after the slash is tolerated ("{/ p}"), and anything that is
// not a known tag stays in the text as written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Geometry.h"

namespace ui {

struct TextRun {
  std::string text;              // empty for a line break
  int font = -1;                 // font id; -1 keeps the control's font
  std::optional<Color> color;    // nothing keeps the control's colour
  int link = -1;                 // index of the link this run belongs to, from 0
  bool underline = false;
  bool lineBreak = false;
};

class RichText {
public:
  static std::vector<TextRun> parse(std::string_view markup);
  // The same text as one run without styling: what a control without showhtml shows.
  static std::vector<TextRun> plain(std::string_view text);
  // Text without the tags, line breaks as '\n'.
  static std::string stripped(std::string_view markup);
  static int linkCount(std::string_view markup);
  // How many markup texts this process has parsed (a cache's callers check they hit it).
  static std::uint64_t parseCount();
};

}  // namespace ui
