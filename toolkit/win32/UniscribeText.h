#pragma once
// Text through Uniscribe. A paragraph is itemized into runs of one script and one bidirectional
// level, with the cluster and break chances of ScriptBreak; a run of one direction is shaped,
// placed, put in visual order and drawn as glyphs. GDI+ neither joins nor reorders Arabic when
// it draws into a bitmap, so every text goes this way.
#include <windows.h>
#include <usp10.h>

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/TextAnalysis.h"

namespace ui {

class UniscribeText {
public:
  struct Item {
    SCRIPT_ANALYSIS analysis{};
    std::vector<WORD> glyphs;
    std::vector<int> advances;
    std::vector<GOFFSET> offsets;
    int width = 0;
  };
  struct Shaped {
    std::vector<Item> items;  // from left to right
    int width = 0;
  };

  static TextAnalysis analyse(std::string_view utf8, int baseLevel);
  // Shapes `text` with the font selected into dc. level 0 or 1 sets the direction of the whole
  // text; -1 lets each character take its own (for measuring).
  static Shaped shape(HDC dc, SCRIPT_CACHE* cache, const std::wstring& text, int level);
  // Draws shaped glyphs in the dc's text colour, left edge x, top of the line y.
  static void draw(HDC dc, SCRIPT_CACHE* cache, int x, int y, const Shaped& shaped);
};

}  // namespace ui
