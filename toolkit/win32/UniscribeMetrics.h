#pragma once
// Text metrics of the win32 backend: widths of shaped runs in the font that draws them (after
// the fallback of FontCache), paragraphs analysed by Uniscribe.
#include "toolkit/Canvas.h"
#include "toolkit/win32/FontCache.h"

namespace ui {

class UniscribeMetrics : public TextMetrics {
public:
  explicit UniscribeMetrics(FontCache& fonts) : fonts_(fonts) {}

  Size measure(std::string_view utf8, const FontSpec& font) override;
  int lineHeight(const FontSpec& font) override;
  int ascent(const FontSpec& font) override;
  TextAnalysis analyse(std::string_view utf8, int baseLevel) override;
  FontSpec fontFor(const FontSpec& wanted, std::string_view utf8) override;

private:
  FontCache& fonts_;
};

}  // namespace ui
