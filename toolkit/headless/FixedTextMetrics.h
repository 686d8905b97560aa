#pragma once
// A text metric without fonts: every ASCII character is half the font size wide (rounded up),
// every other character a full font size, and a line is the font size plus 4 pixels high.
// Sizes that follow the text are therefore not the ones a real display gives; they are stable
// and the same on every machine.
#include "toolkit/Canvas.h"

namespace ui {

class FixedTextMetrics : public TextMetrics {
public:
  Size measure(std::string_view utf8, const FontSpec& font) override;
  int lineHeight(const FontSpec& font) override { return font.size + 4; }
  int ascent(const FontSpec& font) override { return font.size; }
};

}  // namespace ui
