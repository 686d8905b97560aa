#pragma once
// GDI fonts and the GDI+ fonts made from them. GDI+ alone does not find faces that Windows
// (or Wine) only reaches through font substitution, so every GDI+ font is made from an HFONT.
// When the face lacks glyphs of a text (Japanese or Arabic in a Latin face) a face that has
// them is used instead.
#include <windows.h>
#include "toolkit/win32/GdiplusHeaders.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "toolkit/FontTable.h"

namespace ui {

class FontCache {
public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font to draw `text` with; never null.
  Gdiplus::Font* font(const FontSpec& request, const std::wstring& text);
  HDC dc() const { return dc_; }
  // The string format texts are measured and drawn with. It lives as long as this cache, that is
  // inside one GDI+ session.
  const Gdiplus::StringFormat* typographic() const { return typographic_.get(); }

private:
  struct Entry {
    HFONT hfont = nullptr;
    std::unique_ptr<Gdiplus::Font> font;
  };
  using Key = std::tuple<std::wstring, int, int, bool, bool>;
  Entry& entry(const std::wstring& face, const FontSpec& request);
  bool covers(Entry& e, const std::wstring& text);

  HDC dc_;
  std::map<Key, Entry> entries_;
  std::unique_ptr<Gdiplus::StringFormat> typographic_;
};

}  // namespace ui
