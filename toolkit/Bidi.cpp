/*
 * Prepares UTF-8 text for layout: it decodes code points, gives each a bidirectional kind from a
 * table of ranges, and records per-byte flags for cluster starts, blanks and break chances. It
 * then splits the text into runs of equal level. In analyse, kinds pass through resolveWeak, and
 * levelsOf settles neutrals from their strong neighbours. Levels are 0 for left-to-right text, 1
 * for right-to-left letters and 2 for numbers or left-to-right text inside a right-to-left
 * paragraph. visualOrder turns such levels into a display order.
 */
#include "toolkit/Bidi.h"

#include <algorithm>

#include "toolkit/Canvas.h"

namespace ui {

namespace {

// Both bounds are inclusive.
bool in(char32_t cp, char32_t lo, char32_t hi) { return cp >= lo && cp <= hi; }

bool strongRtl(Bidi::Kind k) { return k == Bidi::Kind::R || k == Bidi::Kind::AL; }

// Neutrals take the direction of the strong text around them; numbers count as right to left.
bool neutral(Bidi::Kind k) {
  return k == Bidi::Kind::WS || k == Bidi::Kind::ON || k == Bidi::Kind::ES || k == Bidi::Kind::ET ||
         k == Bidi::Kind::CS;
}

// Only L gives 0; R, EN and AN all give 1 when neutrals are settled.
int directionOf(Bidi::Kind k) { return k == Bidi::Kind::L ? 0 : 1; }

// Weak types resolved: marks take the type before them, European numbers after Arabic letters
// become Arabic numbers, separators between numbers and terminators next to them join them,
// and European numbers after left-to-right letters count as left to right.
void resolveWeak(std::vector<Bidi::Kind>& k, int base) {
  using K = Bidi::Kind;
  K before = base ? K::R : K::L;
  for (auto& c : k) {
    // A mark at the start takes the paragraph direction: with base 1 it becomes R.
    if (c == K::NSM) c = before;
    before = c;
  }
  K strong = base ? K::R : K::L;
  for (auto& c : k) {
    if (c == K::L || c == K::R || c == K::AL) strong = c;
    else if (c == K::EN && strong == K::AL) c = K::AN;
  }
  for (auto& c : k)
    if (c == K::AL) c = K::R;
  for (std::size_t i = 1; i + 1 < k.size(); ++i) {
    bool sep = k[i] == K::CS || (k[i] == K::ES && k[i - 1] == K::EN);
    // One separator between two equal numbers joins them: "1,5" becomes EN EN EN. ES joins only
    // European numbers, while CS also joins Arabic ones.
    if (sep && k[i - 1] == k[i + 1] && (k[i - 1] == K::EN || (k[i - 1] == K::AN && k[i] == K::CS))) k[i] = k[i - 1];
  }
  for (std::size_t i = 0; i < k.size(); ++i) {
    if (k[i] != K::ET) continue;
    std::size_t j = i;
    while (j < k.size() && k[j] == K::ET) ++j;
    bool nearNumber = (i > 0 && k[i - 1] == K::EN) || (j < k.size() && k[j] == K::EN);
    // A run of terminators touching a European number joins it, so "$5" becomes EN EN; a lone "%"
    // becomes ON.
    for (std::size_t m = i; m < j; ++m) k[m] = nearNumber ? K::EN : K::ON;
    // Jumps to the run's end so the loop's increment continues after it.
    i = j - 1;
  }
  strong = base ? K::R : K::L;
  for (auto& c : k) {
    if (c == K::L || c == K::R) strong = c;
    else if (c == K::EN && strong == K::L) c = K::L;
  }
}

std::vector<int> levelsOf(std::vector<Bidi::Kind>& k, int base) {
  using K = Bidi::Kind;
  resolveWeak(k, base);
  std::vector<int> dir(k.size());
  // -1 marks a neutral still to be settled.
  for (std::size_t i = 0; i < k.size(); ++i) dir[i] = neutral(k[i]) ? -1 : directionOf(k[i]);
  for (std::size_t i = 0; i < k.size(); ++i) {
    if (dir[i] >= 0) continue;
    std::size_t j = i;
    while (j < k.size() && dir[j] < 0) ++j;
    int left = i == 0 ? base : dir[i - 1];
    int right = j == k.size() ? base : dir[j];
    // A neutral run takes its neighbours' direction when both sides agree, and the base otherwise;
    // the paragraph edges count as the base. With base 0, R WS R gives the blank direction 1.
    for (std::size_t m = i; m < j; ++m) dir[m] = left == right ? left : base;
    i = j - 1;
  }
  std::vector<int> levels(k.size());
  for (std::size_t i = 0; i < k.size(); ++i) {
    bool number = k[i] == K::EN || k[i] == K::AN;
    // With base 1, left-to-right letters and numbers both get level 2, so they keep their inner
    // order when reversed.
    if (base == 0) levels[i] = dir[i] == 0 ? 0 : (number ? 2 : 1);
    else levels[i] = dir[i] == 1 && !number ? 1 : 2;
  }
  // Blanks at the end of the paragraph go back to its own level.
  for (std::size_t i = k.size(); i > 0 && k[i - 1] == K::WS; --i) levels[i - 1] = base;
  return levels;
}

}  // namespace

char32_t Bidi::next(std::string_view s, std::size_t& i) {
  // The caller must keep i below s.size().
  auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  // A sequence running past the end is taken as its lead byte alone. Continuation bits are not
  // checked, so every call advances at least one byte.
  if (i + n > s.size()) n = 1;
  char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return cp;
}

Bidi::Kind Bidi::kindOf(char32_t cp) {
  // Order matters: ASCII is settled before the range tests, and 0xA0 counts as a separator.
  if (cp == ' ' || cp == '\t' || cp == 0x3000) return Kind::WS;
  if (in(cp, '0', '9')) return Kind::EN;
  if (cp == '+' || cp == '-') return Kind::ES;
  if (cp == '#' || cp == '$' || cp == '%' || in(cp, 0xA2, 0xA5) || cp == 0x20AC) return Kind::ET;
  if (cp == ',' || cp == '.' || cp == '/' || cp == ':' || cp == 0xA0) return Kind::CS;
  if (cp < 0x80) return (in(cp, 'A', 'Z') || in(cp, 'a', 'z')) ? Kind::L : Kind::ON;
  if (in(cp, 0x0660, 0x0669) || in(cp, 0x06F0, 0x06F9)) return Kind::AN;
  if (in(cp, 0x0300, 0x036F) || in(cp, 0x0610, 0x061A) || in(cp, 0x064B, 0x065F) || cp == 0x0670 ||
      in(cp, 0x06D6, 0x06ED) || in(cp, 0x0591, 0x05C7))
    return Kind::NSM;
  if (in(cp, 0x0590, 0x05FF) || in(cp, 0xFB1D, 0xFB4F) || in(cp, 0x10800, 0x10FFF)) return Kind::R;
  if (in(cp, 0x0600, 0x08FF) || in(cp, 0xFB50, 0xFDFF) || in(cp, 0xFE70, 0xFEFF)) {
    // Three code points inside this range count as separators instead of letters.
    return cp == 0x060C || cp == 0x061B || cp == 0x061F ? Kind::CS : Kind::AL;
  }
  if (in(cp, 0xA1, 0xBF) || in(cp, 0x2000, 0x206F) || in(cp, 0x2190, 0x2BFF) || in(cp, 0x3001, 0x303F) ||
      in(cp, 0xFF01, 0xFF0F))
    return Kind::ON;
  // Anything not listed counts as left to right.
  return Kind::L;
}

bool Bidi::isMark(char32_t cp) {
  // These extra ranges join clusters without counting as marks for direction.
  return kindOf(cp) == Kind::NSM || in(cp, 0x0900, 0x0903) || in(cp, 0x093A, 0x094F) ||
         in(cp, 0x0951, 0x0957) || in(cp, 0x0962, 0x0963) || cp == 0x0E31 || in(cp, 0x0E34, 0x0E3A) ||
         in(cp, 0x0E47, 0x0E4E) || cp == 0x200D;
}

// Code points in these ranges give a break chance before and after them, even without a blank.
bool Bidi::breaksAnywhere(char32_t cp) { return in(cp, 0x2E80, 0xD7AF) || in(cp, 0xF900, 0xFAFF); }

// The first strong character decides; digits and punctuation are skipped. Text with no strong
// character counts as left to right.
bool Bidi::startsRightToLeft(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    Kind k = kindOf(next(utf8, i));
    if (k == Kind::L) return false;
    if (strongRtl(k)) return true;
  }
  return false;
}

// The lead byte of each code point gets the full flags. A break chance needs a non-blank, non-mark
// code point after a blank or next to a breaksAnywhere code point, and never comes at byte 0.
TextAnalysis Bidi::analyse(std::string_view utf8, int baseLevel) {
  TextAnalysis out;
  out.flags.assign(utf8.size(), 0);
  std::vector<std::size_t> starts;
  std::vector<Kind> kinds;
  char32_t before = 0;
  bool blankBefore = false;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t at = i;
    char32_t cp = next(utf8, i);
    bool blank = kindOf(cp) == Kind::WS;
    std::uint8_t f = blank ? TextAnalysis::kBlank : 0;
    if (!isMark(cp) || at == 0) f |= TextAnalysis::kClusterStart;
    if (at > 0 && !blank && !isMark(cp) && (blankBefore || breaksAnywhere(cp) || breaksAnywhere(before)))
      f |= TextAnalysis::kBreakBefore;
    out.flags[at] = f;
    // Continuation bytes keep only kBlank, so no cluster start or break falls inside a multi-byte
    // sequence.
    for (std::size_t k = at + 1; k < i; ++k) out.flags[k] = f & TextAnalysis::kBlank;
    starts.push_back(at);
    kinds.push_back(kindOf(cp));
    before = cp;
    blankBefore = blank;
  }
  std::vector<int> levels = levelsOf(kinds, baseLevel);
  for (std::size_t c = 0; c < starts.size(); ++c) {
    if (!out.runs.empty() && out.runs.back().level == levels[c]) continue;
    if (!out.runs.empty()) out.runs.back().end = starts[c];
    // Each run starts open to the end of the text and is closed when the next level begins: base 0
    // "ab" followed by right-to-left letters gives {0,2,0} and {2,size,1}.
    out.runs.push_back({starts[c], utf8.size(), levels[c]});
  }
  return out;
}

// Returns logical indices in display order. Levels {1,2,2} give 1,2,0: the digits keep their order
// and go to the left of the letter.
std::vector<std::size_t> Bidi::visualOrder(const std::vector<int>& levels) {
  std::vector<std::size_t> order(levels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (levels.empty()) return order;
  int highest = *std::max_element(levels.begin(), levels.end());
  // Without any odd level, lowestOdd exceeds highest and nothing is reversed; all-2 levels stay in
  // logical order.
  int lowestOdd = highest + 1;
  for (int l : levels)
    if (l % 2) lowestOdd = std::min(lowestOdd, l);
  // From the highest level down to the lowest odd one, every stretch at that level or above is
  // reversed.
  for (int level = highest; level >= lowestOdd; --level) {
    for (std::size_t i = 0; i < order.size();) {
      if (levels[order[i]] < level) { ++i; continue; }
      std::size_t j = i;
      while (j < order.size() && levels[order[j]] >= level) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return order;
}

}  // namespace ui

namespace ui {

// Text measuring uses the same analysis as Bidi.
TextAnalysis TextMetrics::analyse(std::string_view utf8, int baseLevel) { return Bidi::analyse(utf8, baseLevel); }

}  // namespace ui
