/*
 * Connects UTF-8 text with Uniscribe. analyse converts to UTF-16 with a map from each unit back to
 * its byte offset, and itemizes the text into runs of one script and level. It asks ScriptBreak
 * for cluster, break and blank marks per run and stores them per byte. If itemizing yields
 * nothing, it falls back to Bidi::analyse. shape itemizes UTF-16 text, shapes and places each item
 * in the DC's font, and drops items that fail. ScriptLayout then puts the rest in visual order,
 * and draw walks them left to right, moving x by each item's width.
 */
#include "toolkit/win32/UniscribeText.h"

#include <algorithm>

#include "toolkit/Bidi.h"

namespace ui {

namespace {

// UTF-16 of the paragraph and, per UTF-16 unit, the byte offset of its character.
struct Wide {
  std::wstring text;
  // One entry per UTF-16 unit, plus a last entry equal to utf8.size(), so the end of the final run
  // also maps to a byte.
  std::vector<std::size_t> byteOf;
};

Wide toWide(std::string_view utf8) {
  Wide w;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t at = i;
    char32_t cp = Bidi::next(utf8, i);
    // Surrogate pair: U+1F600 becomes 0xD83D 0xDE00, and both units map to the same byte offset.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      w.text.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      w.text.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
      // The entry for the high half; the push after the branch adds the low half.
      w.byteOf.push_back(at);
    } else {
      w.text.push_back(static_cast<wchar_t>(cp));
    }
    w.byteOf.push_back(at);
  }
  w.byteOf.push_back(utf8.size());
  return w;
}

std::vector<SCRIPT_ITEM> itemize(const std::wstring& text, int level, bool overrideDirection) {
  SCRIPT_CONTROL control{};
  SCRIPT_STATE state{};
  state.uBidiLevel = static_cast<WORD>(level);
  state.fOverrideDirection = overrideDirection;
  // Room for at most one item per unit, plus the end marker.
  std::vector<SCRIPT_ITEM> items(text.size() + 2);
  int count = 0;
  // On failure the empty result makes analyse fall back and shape return nothing.
  if (FAILED(ScriptItemize(text.c_str(), static_cast<int>(text.size()), static_cast<int>(items.size()) - 1,
                           &control, &state, items.data(), &count)))
    return {};
  // Keeping the marker lets items[k + 1].iCharPos give the end of run k.
  items.resize(static_cast<std::size_t>(count) + 1);  // the last one marks the end
  return items;
}

// The first strong character decides: "123 abc" gives false at 'a', and text with no strong
// character is read left to right.
bool startsRightToLeft(const std::wstring& text) {
  for (wchar_t c : text) {
    Bidi::Kind k = Bidi::kindOf(c);
    if (k == Bidi::Kind::L) return false;
    if (k == Bidi::Kind::R || k == Bidi::Kind::AL) return true;
  }
  return false;
}

bool shapeItem(HDC dc, SCRIPT_CACHE* cache, const wchar_t* s, int len, UniscribeText::Item& it) {
  std::vector<WORD> cluster(static_cast<std::size_t>(len));
  std::vector<SCRIPT_VISATTR> visual;
  // For len 10, room tries 31, 62, 124 and 248 on E_OUTOFMEMORY, then gives up, since 248 passes
  // the limit of 144.
  int room = len * 3 / 2 + 16, count = 0;
  HRESULT hr;
  for (;;) {
    it.glyphs.resize(static_cast<std::size_t>(room));
    visual.resize(static_cast<std::size_t>(room));
    hr = ScriptShape(dc, cache, s, len, room, &it.analysis, it.glyphs.data(), cluster.data(), visual.data(), &count);
    if (hr == E_OUTOFMEMORY && room < len * 8 + 64) room *= 2;
    else if (hr == USP_E_SCRIPT_NOT_IN_FONT && it.analysis.eScript != SCRIPT_UNDEFINED)
      it.analysis.eScript = SCRIPT_UNDEFINED;  // the font lacks the script: plain glyphs, no shaping
    else break;
  }
  // The caller skips an item that fails here.
  if (FAILED(hr)) return false;
  it.glyphs.resize(static_cast<std::size_t>(count));
  it.advances.resize(static_cast<std::size_t>(count));
  it.offsets.resize(static_cast<std::size_t>(count));
  ABC abc{};
  if (FAILED(ScriptPlace(dc, cache, it.glyphs.data(), count, visual.data(), &it.analysis, it.advances.data(),
                         it.offsets.data(), &abc)))
    return false;
  // The width is the sum of advances; the ABC totals are not used.
  for (int a : it.advances) it.width += a;
  return true;
}

}  // namespace

TextAnalysis UniscribeText::analyse(std::string_view utf8, int baseLevel) {
  Wide w = toWide(utf8);
  std::vector<SCRIPT_ITEM> items = itemize(w.text, baseLevel, false);
  // Fewer than two entries means no run plus end marker.
  if (items.size() < 2) return Bidi::analyse(utf8, baseLevel);
  TextAnalysis out;
  // One flag byte per UTF-8 byte; only a character's first byte gets break and cluster marks.
  out.flags.assign(utf8.size(), 0);
  for (std::size_t k = 0; k + 1 < items.size(); ++k) {
    int begin = items[k].iCharPos, end = items[k + 1].iCharPos;
    out.runs.push_back({w.byteOf[begin], w.byteOf[end], items[k].a.s.uBidiLevel});
    std::vector<SCRIPT_LOGATTR> attrs(static_cast<std::size_t>(end - begin));
    if (FAILED(ScriptBreak(w.text.c_str() + begin, end - begin, &items[k].a, attrs.data()))) {
      // When ScriptBreak fails, each character counts as a cluster start, with no breaks or
      // blanks.
      for (auto& a : attrs) a.fCharStop = 1;
    }
    for (int j = begin; j < end; ++j) {
      std::size_t byte = w.byteOf[j];
      if (j > begin && w.byteOf[j - 1] == byte) continue;  // second half of a surrogate pair
      const SCRIPT_LOGATTR& a = attrs[static_cast<std::size_t>(j - begin)];
      std::uint8_t f = (a.fCharStop ? TextAnalysis::kClusterStart : 0) | (a.fSoftBreak ? TextAnalysis::kBreakBefore : 0) |
                       (a.fWhiteSpace ? TextAnalysis::kBlank : 0);
      out.flags[byte] = f;
      // Continuation bytes keep only kBlank; the second byte of 'é' carries nothing else.
      for (std::size_t b = byte + 1; b < w.byteOf[j + 1]; ++b) out.flags[b] = f & TextAnalysis::kBlank;
    }
  }
  // The first byte always starts a cluster.
  if (!out.flags.empty()) out.flags[0] |= TextAnalysis::kClusterStart;
  return out;
}

UniscribeText::Shaped UniscribeText::shape(HDC dc, SCRIPT_CACHE* cache, const std::wstring& text, int level) {
  Shaped out;
  if (text.empty()) return out;
  // A level of 0 or 1 also overrides direction. With -1, the first strong character picks the
  // base, and characters keep their own direction.
  int base = level >= 0 ? level : (startsRightToLeft(text) ? 1 : 0);
  std::vector<SCRIPT_ITEM> items = itemize(text, base, level >= 0);
  std::vector<Item> logical;
  std::vector<BYTE> levels;
  for (std::size_t k = 0; k + 1 < items.size(); ++k) {
    Item it;
    it.analysis = items[k].a;
    int begin = items[k].iCharPos, end = items[k + 1].iCharPos;
    // Dropped items are neither drawn nor counted in the width.
    if (!shapeItem(dc, cache, text.c_str() + begin, end - begin, it)) continue;
    levels.push_back(static_cast<BYTE>(it.analysis.s.uBidiLevel));
    logical.push_back(std::move(it));
  }
  if (logical.empty()) return out;
  std::vector<int> visualToLogical(logical.size());
  // If reordering fails, logical order is kept.
  if (FAILED(ScriptLayout(static_cast<int>(logical.size()), levels.data(), visualToLogical.data(), nullptr)))
    for (std::size_t i = 0; i < visualToLogical.size(); ++i) visualToLogical[i] = static_cast<int>(i);
  for (int i : visualToLogical) {
    out.width += logical[static_cast<std::size_t>(i)].width;
    out.items.push_back(std::move(logical[static_cast<std::size_t>(i)]));
  }
  return out;
}

void UniscribeText::draw(HDC dc, SCRIPT_CACHE* cache, int x, int y, const Shaped& shaped) {
  for (const auto& it : shaped.items) {
    if (!it.glyphs.empty())
      ScriptTextOut(dc, cache, x, y, 0, nullptr, &it.analysis, nullptr, 0, it.glyphs.data(),
                    static_cast<int>(it.glyphs.size()), it.advances.data(), nullptr, it.offsets.data());
    // x moves on even for an item with no glyphs.
    x += it.width;
  }
}

}  // namespace ui
