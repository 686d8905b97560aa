/*
 * Creates GDI fonts on demand, keyed by face, size, weight, italic and underline. Each font is
 * kept with its Uniscribe cache and a GDI+ font that is built on first use. Entries live until the
 * cache is destroyed. faceFor checks a text's glyph coverage in a memory DC, first with the
 * requested face and then with each fallback in order, and adds an entry for every face it tries.
 * asDrawn reads back the size GDI+ gave a font, so shaping can match it.
 */
#include "toolkit/win32/FontCache.h"

#include <vector>

#include "platform/win32/WinText.h"

namespace ui {

namespace {

// Faces tried, in order, when the requested one lacks glyphs of a text: Chinese and Japanese,
// Arabic, Devanagari, Thai, then broad Latin faces. Windows and Linux (Wine) names both.
const wchar_t* const kFallbackFaces[] = {
    L"Microsoft YaHei", L"WenQuanYi Micro Hei", L"Meiryo UI",  L"Malgun Gothic",    L"Segoe UI",
    L"DejaVu Sans",     L"AlArabiya",           L"Nirmala UI", L"Mangal",           L"Lohit Devanagari",
    L"Leelawadee UI",   L"Leelawadee",          L"Tahoma",     L"Loma",             L"Garuda",
    L"Norasi",          L"Arial Unicode MS",    L"Arial",      L"Liberation Sans"};

// Spaces and controls, the zero-width joiner controls and UTF-16 surrogate halves never count as
// missing. Coverage is checked per UTF-16 unit, so characters outside the basic plane never force
// a fallback.
bool invisible(wchar_t c) { return c <= L' ' || c == 0x200C || c == 0x200D || (c >= 0xD800 && c < 0xE000); }

}  // namespace

FontCache::FontCache()
    : dc_(CreateCompatibleDC(nullptr)), typographic_(Gdiplus::StringFormat::GenericTypographic()->Clone()) {
  typographic_->SetFormatFlags(typographic_->GetFormatFlags() | Gdiplus::StringFormatFlagsMeasureTrailingSpaces |
                               Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);
}

FontCache::~FontCache() {
  // Each GDI+ font is released before the HFONT it was made from.
  for (auto& [key, e] : entries_) {
    e.font.reset();
    if (e.script) ScriptFreeCache(&e.script);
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
  // A negative height asks for that character height in pixels, so size 12 gives a 12 px em.
  lf.lfHeight = -request.size;
  lf.lfWeight = request.weight;
  lf.lfItalic = request.italic;
  lf.lfUnderline = request.underline;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = ANTIALIASED_QUALITY;
  // Faces longer than LF_FACESIZE - 1 are cut off.
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  e.hfont = CreateFontIndirectW(&lf);
  // The stock GUI font stands in when creation fails, so every entry has an HFONT.
  if (!e.hfont) e.hfont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  return e;
}

bool FontCache::covers(Entry& e, std::wstring_view text) {
  if (text.empty()) return true;
  HGDIOBJ old = SelectObject(dc_, e.hfont);
  std::vector<WORD> glyphs(text.size());
  DWORD n = GetGlyphIndicesW(dc_, text.data(), static_cast<int>(text.size()), glyphs.data(),
                             GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc_, old);
  // If the lookup fails, the face counts as covering the text, so no fallback is tried.
  if (n == GDI_ERROR) return true;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (glyphs[i] == 0xFFFF && !invisible(text[i])) return false;
  return true;
}

std::string FontCache::faceFor(const FontSpec& request, std::wstring_view text) {
  std::wstring face = platform::win32::widen(request.face);
  if (covers(entry(face, request), text)) return request.face;
  for (const wchar_t* fallback : kFallbackFaces)
    if (covers(entry(fallback, request), text)) return platform::win32::narrow(fallback);
  // When no fallback covers the text, the requested face is kept.
  return request.face;
}

HFONT FontCache::hfont(const FontSpec& request) {
  return entry(platform::win32::widen(request.face), request).hfont;
}

SCRIPT_CACHE* FontCache::scriptCache(const FontSpec& request) {
  return &entry(platform::win32::widen(request.face), request).script;
}

Gdiplus::Font* FontCache::gdiplusFont(const FontSpec& request) {
  Entry& e = entry(platform::win32::widen(request.face), request);
  // fontTried makes a failed GDI+ font creation be attempted only once per entry.
  if (!e.fontTried) {
    e.fontTried = true;
    e.font = std::make_unique<Gdiplus::Font>(dc_, e.hfont);
    if (e.font->GetLastStatus() != Gdiplus::Ok) e.font.reset();
  }
  return e.font.get();
}

FontSpec FontCache::asDrawn(const FontSpec& request) {
  FontSpec drawn = request;
  Gdiplus::Font* f = gdiplusFont(request);
  if (!f) return drawn;
  Gdiplus::REAL size = f->GetSize();
  // Points become pixels at 96 per inch: 9 pt is 12 px. Other units leave the request unchanged.
  if (f->GetUnit() == Gdiplus::UnitPoint) size = size * 96 / 72;
  else if (f->GetUnit() != Gdiplus::UnitPixel && f->GetUnit() != Gdiplus::UnitWorld) return drawn;
  // Sizes outside 1 to 4 times the request are ignored. With a 12 px request, 13.2 rounds to 13.
  if (size >= 1 && size < 4 * request.size) drawn.size = static_cast<int>(size + 0.5f);
  return drawn;
}

}  // namespace ui
