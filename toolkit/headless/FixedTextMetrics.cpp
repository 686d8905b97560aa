#include "toolkit/headless/FixedTextMetrics.h"

namespace ui {

Size FixedTextMetrics::measure(std::string_view utf8, const FontSpec& font) {
  long long width = 0;
  for (unsigned char c : utf8) {
    if (c < 0x80) width += (font.size + 1) / 2;
    else if ((c & 0xC0) != 0x80) width += font.size;  // first byte of a multi-byte character
  }
  return {clampExtent(width), lineHeight(font)};
}

}  // namespace ui
