// Any bytes as marked-up text: parse it and lay it out at a few widths.
#include <cstdint>
#include <string_view>

#include "toolkit/RichText.h"
#include "toolkit/TextLayout.h"
#include "toolkit/headless/FixedTextMetrics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto runs = ui::RichText::parse(text);
  ui::RichText::linkCount(text);
  ui::FixedTextMetrics metrics;
  ui::FontTable fonts;
  fonts.add({1, "Tahoma", 13});
  for (int width : {0, 1, 37, 370}) {
    ui::TextStyle style;
    style.wordBreak = width % 2 == 1;
    style.endEllipsis = !style.wordBreak;
    ui::TextLayout layout(runs, fonts, fonts.defaultFont(), metrics, width, style);
    layout.placeIn({0, 0, width, 100});
    layout.linkAt({10, 10});
  }
  return 0;
}
