#pragma once
// GDI fonts by face, size and style, each with its Uniscribe cache and the GDI+ font made from
// it, and the fallback of a run to a face that has its glyphs (Japanese, Arabic, Hindi or Thai
// in a Latin face). GDI+ alone does not find faces that Windows (or Wine) only reaches through
// font substitution, so GDI+ fonts are made from HFONTs.
#include <windows.h>
#include <usp10.h>
#include "toolkit/win32/GdiplusHeaders.h"

#include <memory>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "toolkit/FontTable.h"

namespace ui {

class FontCache {
public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The face that draws `text`: the requested one when it has every glyph, else the first
  // fallback face that has them, else the requested one.
  std::string faceFor(const FontSpec& request, std::wstring_view text);
  // The font exactly as requested (face included); never null.
  HFONT hfont(const FontSpec& request);
  SCRIPT_CACHE* scriptCache(const FontSpec& request);
  // The GDI+ font made from hfont(request), or null when GDI+ cannot use that face.
  Gdiplus::Font* gdiplusFont(const FontSpec& request);
  // The request at the size GDI+ draws it (Wine's GDI+ makes a 12 px HFONT 13 px), so that
  // glyphs are shaped and placed at the size they are drawn.
  FontSpec asDrawn(const FontSpec& request);
  // A memory dc for measuring and shaping.
  HDC dc() const { return dc_; }
  // The string format texts are measured and drawn with. It lives as long as this cache, that is
  // inside one GDI+ session.
  const Gdiplus::StringFormat* typographic() const { return typographic_.get(); }

private:
  struct Entry {
    HFONT hfont = nullptr;
    SCRIPT_CACHE script = nullptr;
    std::unique_ptr<Gdiplus::Font> font;
    bool fontTried = false;
  };
  using Key = std::tuple<std::wstring, int, int, bool, bool>;
  Entry& entry(const std::wstring& face, const FontSpec& request);
  bool covers(Entry& e, std::wstring_view text);

  HDC dc_;
  std::map<Key, Entry> entries_;
  std::unique_ptr<Gdiplus::StringFormat> typographic_;
};

}  // namespace ui
