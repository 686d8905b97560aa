#include "toolkit/win32/FontCache.h"

#include <vector>

#include "platform/win32/WinText.h"

namespace ui {

namespace {

// Faces tried, in order, when the requested one lacks glyphs of a text.
const wchar_t* const kFallbackFaces[] = {L"Microsoft YaHei", L"WenQuanYi Micro Hei", L"Meiryo UI",
                                         L"DejaVu Sans", L"AlArabiya", L"Tahoma", L"Liberation Sans"};

}  // namespace

FontCache::FontCache()
    : dc_(CreateCompatibleDC(nullptr)), typographic_(Gdiplus::StringFormat::GenericTypographic()->Clone()) {
  typographic_->SetFormatFlags(typographic_->GetFormatFlags() | Gdiplus::StringFormatFlagsMeasureTrailingSpaces |
                               Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);
}

FontCache::~FontCache() {
  for (auto& [key, e] : entries_) {
    e.font.reset();
    if (e.hfont) DeleteObject(e.hfont);
  }
  if (dc_) DeleteDC(dc_);
}

FontCache::Entry& FontCache::entry(const std::wstring& face, const FontSpec& request) {
  Key key{face, request.size, request.weight, request.italic, request.underline};
  auto it = entries_.find(key);
  if (it != entries_.end()) return it->second;
  Entry& e = entries_[key];
  LOGFONTW lf{};
  lf.lfHeight = -request.size;
  lf.lfWeight = request.weight;
  lf.lfItalic = request.italic;
  lf.lfUnderline = request.underline;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = ANTIALIASED_QUALITY;
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  e.hfont = CreateFontIndirectW(&lf);
  e.font = std::make_unique<Gdiplus::Font>(dc_, e.hfont);
  if (e.font->GetLastStatus() != Gdiplus::Ok) {
    // GDI+ refused the face; a generic one at the same size keeps the text readable.
    e.font = std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(),
                                             static_cast<Gdiplus::REAL>(request.size),
                                             (request.weight >= 600 ? Gdiplus::FontStyleBold : 0) |
                                                 (request.italic ? Gdiplus::FontStyleItalic : 0) |
                                                 (request.underline ? Gdiplus::FontStyleUnderline : 0),
                                             Gdiplus::UnitPixel);
  }
  return e;
}

bool FontCache::covers(Entry& e, const std::wstring& text) {
  if (text.empty()) return true;
  HGDIOBJ old = SelectObject(dc_, e.hfont);
  std::vector<WORD> glyphs(text.size());
  DWORD n = GetGlyphIndicesW(dc_, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                             GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc_, old);
  if (n == GDI_ERROR) return true;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (glyphs[i] == 0xFFFF && text[i] > L' ') return false;
  return true;
}

Gdiplus::Font* FontCache::font(const FontSpec& request, const std::wstring& text) {
  std::wstring face = platform::win32::widen(request.face);
  Entry& wanted = entry(face, request);
  if (covers(wanted, text)) return wanted.font.get();
  for (const wchar_t* fallback : kFallbackFaces) {
    Entry& e = entry(fallback, request);
    if (covers(e, text)) return e.font.get();
  }
  return wanted.font.get();
}

}  // namespace ui
