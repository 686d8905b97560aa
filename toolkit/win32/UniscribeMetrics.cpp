/*
 * Measures text in the GDI font that will draw it. The face is first chosen by FontCache fallback
 * for the text, then the font as drawn is selected into the cache's shared DC. From there the text
 * is shaped by Uniscribe and its metrics are read. Each method puts the DC's previous font back
 * before returning.
 */
#include "toolkit/win32/UniscribeMetrics.h"

#include <algorithm>

#include "platform/win32/WinText.h"
#include "toolkit/win32/UniscribeText.h"

namespace ui {

Size UniscribeMetrics::measure(std::string_view utf8, const FontSpec& font) {
  std::wstring text = platform::win32::widen(utf8);
  FontSpec drawn = font;
  drawn.face = fonts_.faceFor(font, text);
  drawn = fonts_.asDrawn(drawn);
  HDC dc = fonts_.dc();
  HGDIOBJ old = SelectObject(dc, fonts_.hfont(drawn));
  UniscribeText::Shaped shaped = UniscribeText::shape(dc, fonts_.scriptCache(drawn), text, -1);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  // The width is clamped by clampExtent, and the height is never less than the requested font
  // size.
  return {clampExtent(shaped.width), std::max<int>(tm.tmHeight + tm.tmExternalLeading, font.size)};
}

// The sample only steers face fallback; the height comes from the font's metrics.
int UniscribeMetrics::lineHeight(const FontSpec& font) { return measure("Ag", font).cy; }

int UniscribeMetrics::ascent(const FontSpec& font) {
  HDC dc = fonts_.dc();
  HGDIOBJ old = SelectObject(dc, fonts_.hfont(fonts_.asDrawn(font)));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  return static_cast<int>(tm.tmAscent);
}

TextAnalysis UniscribeMetrics::analyse(std::string_view utf8, int baseLevel) {
  return UniscribeText::analyse(utf8, baseLevel);
}

FontSpec UniscribeMetrics::fontFor(const FontSpec& wanted, std::string_view utf8) {
  FontSpec f = wanted;
  f.face = fonts_.faceFor(wanted, platform::win32::widen(utf8));
  return f;
}

}  // namespace ui
