/*
 * Splits runs into paragraphs at line-break runs and has the backend analyse each paragraph. Each
 * run is then cut at the analysis's script and level boundaries into Segments, which become lines
 * of PlacedText measured by TextMetrics. With word wrap, a segment is split into tokens that flow
 * onto lines, and a word wider than the line is cut at cluster boundaries. Once all lines exist,
 * the ellipsis is applied, each line is put in visual order and the extent is summed. placeIn()
 * later positions the lines in a box, and pieces() and linkAt() read only what it produced.
 */
#include "toolkit/TextLayout.h"

#include <algorithm>

#include "toolkit/Bidi.h"

namespace ui {

namespace {

bool blankAt(const std::uint8_t* flags, std::size_t i) { return (flags[i] & TextAnalysis::kBlank) != 0; }

bool allBlank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// True when a cluster starts after begin, that is, when the range holds more than one cluster and
// can be cut.
bool severalClusters(const std::uint8_t* flags, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin + 1; i < end; ++i)
    if (flags[i] & TextAnalysis::kClusterStart) return true;
  return false;
}

}  // namespace

TextLayout::TextLayout(const std::vector<TextRun>& runs, const FontTable& fonts,
                       const FontSpec& baseFont, TextMetrics& metrics, int width,
                       const TextStyle& style)
    : metrics_(metrics), width_(width), style_(style) {
  lines_.emplace_back();
  for (std::size_t i = 0; i < runs.size();) {
    if (runs[i].lineBreak) {
      // A line that holds only a break gets the base font's height, so empty lines take up room.
      if (lines_.back().height == 0) lines_.back().height = metrics_.lineHeight(baseFont);
      newLine();
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < runs.size() && !runs[end].lineBreak) ++end;
    paragraph(runs, i, end, fonts, baseFont);
    i = end;
  }
  // The ellipsis applies only without word wrap, where a line can run past the width.
  if (style_.endEllipsis && !style_.wordBreak) applyEllipsis();
  for (auto& line : lines_) {
    orderVisually(line);
    extent_.cx = std::max(extent_.cx, line.width);
    extent_.cy += line.height;
  }
}

void TextLayout::paragraph(const std::vector<TextRun>& runs, std::size_t from, std::size_t to,
                           const FontTable& fonts, const FontSpec& baseFont) {
  std::string text;
  std::vector<std::size_t> starts;
  for (std::size_t k = from; k < to; ++k) {
    starts.push_back(text.size());
    text += runs[k].text;
  }
  // Level 1 when the style forces right to left or the paragraph starts right to left; new lines
  // of this paragraph take the same level.
  paragraphLevel_ = style_.rightToLeft || Bidi::startsRightToLeft(text) ? 1 : 0;
  lines_.back().level = paragraphLevel_;
  TextAnalysis analysis = metrics_.analyse(text, paragraphLevel_);
  // The flags are resized to exactly one per byte, and any added byte counts as a cluster start,
  // so later lookups stay inside the vector.
  analysis.flags.resize(text.size(), TextAnalysis::kClusterStart);
  std::size_t piece = 0;
  for (std::size_t k = from; k < to; ++k) {
    const TextRun& run = runs[k];
    // A font id the table does not have falls back to the base font.
    FontSpec font = run.font >= 0 && fonts.has(run.font) ? fonts.byId(run.font) : baseFont;
    if (run.underline) font.underline = true;
    std::size_t runBegin = starts[k - from], runEnd = runBegin + run.text.size();
    // The run is cut where the script or the direction changes.
    for (; piece < analysis.runs.size() && analysis.runs[piece].begin < runEnd; ++piece) {
      const auto& r = analysis.runs[piece];
      std::size_t b = std::max(runBegin, r.begin), e = std::min(runEnd, r.end);
      if (b < e) {
        std::string_view part = std::string_view(text).substr(b, e - b);
        layOut({part, analysis.flags.data() + b, &run, metrics_.fontFor(font, part), r.level});
      }
      // piece is not advanced here, so the next run starts from the same analysis run: runs "abc"
      // and "XYZ" over analysis runs [0,4) and [4,6) give "abc", then "X", then "YZ".
      if (r.end > runEnd) break;  // the rest of this piece belongs to the next run
    }
  }
}

void TextLayout::layOut(const Segment& s) {
  // Without wrap, or with no width limit, the whole segment is measured and appended as one piece.
  if (!style_.wordBreak || width_ <= 0) {
    Size size = metrics_.measure(s.text, s.font);
    append(s.text, s, size.cx, size.cy);
    return;
  }
  // Tokens: words between break chances, and the blanks between them on their own.
  std::size_t start = 0;
  // A token ends at a break chance or where blank turns to non-blank: "ab  cd" with a break before
  // 'c' gives "ab", "  " and "cd".
  for (std::size_t i = 1; i <= s.text.size(); ++i) {
    if (i < s.text.size() && !(s.flags[i] & TextAnalysis::kBreakBefore) &&
        blankAt(s.flags, i) == blankAt(s.flags, i - 1))
      continue;
    addToken(s, start, i);
    start = i;
  }
}

void TextLayout::newLine() {
  lines_.emplace_back();
  lines_.back().level = paragraphLevel_;
}

void TextLayout::append(std::string_view text, const Segment& s, int w, int h) {
  Line& line = lines_.back();
  const TextRun& run = *s.run;
  // Ascent is capped at the piece's height; the line keeps its largest ascent and largest descent,
  // so runs in different fonts share one baseline.
  const int ascent = std::min(h, metrics_.ascent(s.font));
  line.ascent = std::max(line.ascent, ascent);
  line.descent = std::max(line.descent, h - ascent);
  const int height = std::max(line.height, line.ascent + line.descent);
  if (!line.pieces.empty()) {
    PlacedText& last = line.pieces.back();
    // A piece with the same font, colour, link, underline and level as the previous piece extends
    // that piece instead of starting a new one.
    if (last.font == s.font && last.color == run.color && last.link == run.link &&
        last.underline == run.underline && last.level == s.level) {
      last.text += text;
      last.box.right += w;
      line.width += w;
      line.height = height;
      return;
    }
  }
  PlacedText p{{line.width, 0, line.width + w, h}, std::string(text), s.font, run.color, run.link,
               run.underline, s.level, ascent};
  line.pieces.push_back(std::move(p));
  line.width += w;
  line.height = height;
}

void TextLayout::addToken(const Segment& s, std::size_t begin, std::size_t end) {
  std::string_view token = s.text.substr(begin, end - begin);
  Size size = metrics_.measure(token, s.font);
  if (lines_.back().width > 0 && lines_.back().width + size.cx > width_) {
    // The blank is dropped without opening a line; the next word then overflows and opens it.
    if (blankAt(s.flags, begin)) return;  // a blank at the break point disappears
    newLine();
  }
  // A word still too wide at the start of a line is cut at clusters; a single cluster that is too
  // wide is appended anyway and overflows.
  if (lines_.back().width == 0 && size.cx > width_ && severalClusters(s.flags, begin, end)) {
    cutLongWord(s, begin, end, size.cy);
    return;
  }
  append(token, s, size.cx, size.cy);
}

// The end of the longest start of [begin, end) that fits `room` and keeps clusters whole, at
// least one cluster. Found by doubling and then halving, and cluster boundaries are looked for
// only as far as needed, so cutting a long word into lines costs about n log n.
std::size_t TextLayout::longestFit(const Segment& s, std::size_t begin, std::size_t end, int room) {
  // cuts[k] is the end of the (k+1)-th cluster; cut(k) scans flags only as far as k needs, and any
  // k past the last cluster gives end.
  std::vector<std::size_t> cuts;  // boundaries after begin, end included
  std::size_t scanned = begin;
  auto cut = [&](std::size_t k) {
    while (cuts.size() <= k && scanned < end) {
      ++scanned;
      while (scanned < end && !(s.flags[scanned] & TextAnalysis::kClusterStart)) ++scanned;
      cuts.push_back(scanned);
    }
    return k < cuts.size() ? cuts[k] : end;
  };
  auto fits = [&](std::size_t k) { return metrics_.measure(s.text.substr(begin, cut(k) - begin), s.font).cx <= room; };
  // good = 0 stands for the first cluster and is never measured, which is how the result always
  // covers at least one cluster.
  std::size_t good = 0, bad = 0;
  // Ten clusters each 10 wide with room 35: doubling accepts 2 clusters (20) and rejects 4 (40),
  // halving accepts 3 (30), so the result is the end of the third cluster.
  for (std::size_t step = 1;; step *= 2) {
    bad = good + step;
    if (!fits(bad)) break;
    good = bad;
    // The whole range fits, so the search stops before measuring past its end.
    if (cut(good) == end) return end;
  }
  while (bad - good > 1) {
    std::size_t mid = good + (bad - good) / 2;
    (fits(mid) ? good : bad) = mid;
  }
  return cut(good);
}

// One word longer than the line is cut where it no longer fits, never inside a cluster.
void TextLayout::cutLongWord(const Segment& s, std::size_t begin, std::size_t end, int height) {
  while (begin < end) {
    std::size_t cut = longestFit(s, begin, end, width_);
    std::string_view part = s.text.substr(begin, cut - begin);
    // Each part keeps the height measured for the whole word.
    append(part, s, metrics_.measure(part, s.font).cx, height);
    if (cut < end) newLine();
    begin = cut;
  }
}

// A line wider than the box keeps what fits of its logical beginning and ends in "..." (at the
// left for a right-to-left paragraph).
void TextLayout::applyEllipsis() {
  if (width_ <= 0) return;
  for (auto& line : lines_) {
    if (line.width <= width_ || line.pieces.empty()) continue;
    PlacedText mark = line.pieces.back();
    // The room for kept text is the width minus the dots, measured in the last piece's font, which
    // the dots also take.
    const int room = width_ - metrics_.measure("...", mark.font).cx;
    std::vector<PlacedText> kept;
    int used = 0;
    for (auto& p : line.pieces) {
      if (used + p.box.width() <= room) {
        used += p.box.width();
        kept.push_back(std::move(p));
        continue;
      }
      TextAnalysis a = metrics_.analyse(p.text, p.level);
      a.flags.resize(p.text.size(), TextAnalysis::kClusterStart);
      TextRun run;
      // longestFit reads only the text, flags and font, so a fresh analysis of this piece and an
      // empty run are enough.
      Segment s{p.text, a.flags.data(), &run, p.font, p.level};
      std::size_t cut = p.text.empty() ? 0 : longestFit(s, 0, p.text.size(), room - used);
      // longestFit returns at least one cluster even when that cluster does not fit, so the prefix
      // is measured again, and a first cluster that is too wide drops the piece.
      if (cut > 0 && metrics_.measure(std::string_view(p.text).substr(0, cut), p.font).cx <= room - used) {
        p.text.resize(cut);
        int w = metrics_.measure(p.text, p.font).cx;
        p.box = {used, p.box.top, used + w, p.box.bottom};
        used += w;
        kept.push_back(std::move(p));
      }
      // Every piece after the first one that did not fit whole is dropped.
      break;
    }
    mark.text = "...";
    // The dots take the paragraph's level, so visual ordering places them at the line's logical
    // end.
    mark.level = line.level;
    int w = metrics_.measure(mark.text, mark.font).cx;
    // When the styles match, the dots join the last kept piece instead of forming a piece of their
    // own.
    if (!kept.empty() && kept.back().level == mark.level && kept.back().font == mark.font &&
        kept.back().color == mark.color && kept.back().link == mark.link) {
      kept.back().text += mark.text;
      kept.back().box.right += w;
    } else {
      mark.box = {used, mark.box.top, used + w, mark.box.bottom};
      kept.push_back(std::move(mark));
    }
    line.pieces = std::move(kept);
    line.width = used + w;
  }
}

void TextLayout::orderVisually(Line& line) {
  std::vector<int> levels;
  for (const auto& p : line.pieces) levels.push_back(p.level);
  // Blanks at the end of a line take the paragraph's direction.
  for (std::size_t i = levels.size(); i > 0 && allBlank(line.pieces[i - 1].text); --i) levels[i - 1] = line.level;
  std::vector<PlacedText> ordered;
  int x = 0;
  // Bidi::visualOrder gives the piece indices from left to right; boxes are then laid edge to edge
  // from x = 0, each keeping its width.
  for (std::size_t i : Bidi::visualOrder(levels)) {
    PlacedText p = std::move(line.pieces[i]);
    int w = p.box.width();
    p.box.left = x;
    p.box.right = x + w;
    x += w;
    ordered.push_back(std::move(p));
  }
  line.pieces = std::move(ordered);
}

void TextLayout::placeIn(const Rect& box) {
  pieces_.clear();
  int y = box.top;
  // With Centre, a box 100 tall and text 40 tall start at top + 30; Far puts the text's bottom on
  // the box's bottom.
  if (style_.valign == TextStyle::Align::Centre) y += (box.height() - extent_.cy) / 2;
  else if (style_.valign == TextStyle::Align::Far) y += box.height() - extent_.cy;
  for (const auto& line : lines_) {
    int x = box.left;
    if (style_.align == TextStyle::Align::Centre) x += (box.width() - line.width) / 2;
    else if (style_.align == TextStyle::Align::Far) x += box.width() - line.width;
    // Runs share the line's baseline; a line of one font keeps its runs at its top.
    const int baseline = y + line.height - line.descent;
    for (auto p : line.pieces) {
      int h = p.box.height();
      // p.ascent runs from the piece's top to its baseline, so baseline - p.ascent lines baselines
      // up; when the line's ascent is 0, each piece's bottom meets the line's bottom instead.
      int top = line.ascent > 0 ? baseline - p.ascent : y + line.height - h;
      p.box = {x + p.box.left, top, x + p.box.right, top + h};
      pieces_.push_back(std::move(p));
    }
    y += line.height;
  }
}

int TextLayout::linkAt(Point p) const {
  for (const auto& piece : pieces_)
    if (piece.link >= 0 && piece.box.contains(p)) return piece.link;
  return -1;
}

}  // namespace ui
