#include "toolkit/TextLayout.h"

#include <algorithm>

namespace ui {

namespace {

// Length in bytes of the UTF-8 sequence starting with c (1 for a stray byte).
std::size_t seqLen(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

// Ideographs and kana break anywhere; other scripts break at blanks.
bool breaksAnywhere(std::string_view s, std::size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0xE2 || i + 2 >= s.size()) return false;
  unsigned cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6) |
                (static_cast<unsigned char>(s[i + 2]) & 0x3F);
  return cp >= 0x2E80 && cp < 0xD7B0;
}

std::vector<std::string> tokens(std::string_view s) {
  std::vector<std::string> out;
  std::string word;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = std::min(seqLen(static_cast<unsigned char>(s[i])), s.size() - i);
    if (s[i] == ' ' || breaksAnywhere(s, i)) {
      if (!word.empty()) out.push_back(std::move(word));
      word.clear();
      out.emplace_back(s.substr(i, n));
    } else {
      word.append(s.substr(i, n));
    }
    i += n;
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

}  // namespace

TextLayout::TextLayout(const std::vector<TextRun>& runs, const FontTable& fonts,
                       const FontSpec& baseFont, TextMetrics& metrics, int width,
                       const TextStyle& style)
    : metrics_(metrics), width_(width), style_(style) {
  lines_.emplace_back();
  for (const auto& run : runs) {
    if (run.lineBreak) {
      if (lines_.back().height == 0) lines_.back().height = metrics_.lineHeight(baseFont);
      newLine();
      continue;
    }
    FontSpec font = run.font >= 0 && fonts.has(run.font) ? fonts.byId(run.font) : baseFont;
    if (run.underline) font.underline = true;
    if (!style_.wordBreak || width_ <= 0) {
      Size s = metrics_.measure(run.text, font);
      append(run.text, run, font, s.cx, s.cy);
      continue;
    }
    for (const auto& token : tokens(run.text)) addToken(token, run, font);
  }
  if (style_.endEllipsis && !style_.wordBreak) applyEllipsis();
  for (const auto& line : lines_) {
    extent_.cx = std::max(extent_.cx, line.width);
    extent_.cy += line.height;
  }
}

void TextLayout::newLine() { lines_.emplace_back(); }

void TextLayout::append(const std::string& text, const TextRun& run, const FontSpec& font, int w,
                        int h) {
  Line& line = lines_.back();
  if (!line.pieces.empty()) {
    PlacedText& last = line.pieces.back();
    if (last.font == font && last.color == run.color && last.link == run.link &&
        last.underline == run.underline) {
      last.text += text;
      last.box.right += w;
      line.width += w;
      line.height = std::max(line.height, h);
      return;
    }
  }
  PlacedText p{{line.width, 0, line.width + w, h}, text, font, run.color, run.link, run.underline};
  line.pieces.push_back(std::move(p));
  line.width += w;
  line.height = std::max(line.height, h);
}

void TextLayout::addToken(const std::string& token, const TextRun& run, const FontSpec& font) {
  Size s = metrics_.measure(token, font);
  Line& line = lines_.back();
  if (line.width > 0 && line.width + s.cx > width_) {
    if (token == " ") return;  // a blank at the break point disappears
    newLine();
  }
  if (lines_.back().width == 0 && s.cx > width_ && token.size() > 1) {
    // One word longer than the line: cut it where it no longer fits. Character widths are
    // added up rather than remeasuring the growing piece, so a long word costs linear time.
    std::string part;
    int partWidth = 0;
    for (std::size_t i = 0; i < token.size();) {
      std::size_t n = std::min(seqLen(static_cast<unsigned char>(token[i])), token.size() - i);
      int w = metrics_.measure(std::string_view(token).substr(i, n), font).cx;
      if (!part.empty() && partWidth + w > width_) {
        append(part, run, font, partWidth, s.cy);
        newLine();
        part.clear();
        partWidth = 0;
      }
      part.append(token, i, n);
      partWidth += w;
      i += n;
    }
    append(part, run, font, partWidth, s.cy);
    return;
  }
  append(token, run, font, s.cx, s.cy);
}

// A single line wider than the box ends in "..." at the last character that still fits.
void TextLayout::applyEllipsis() {
  if (width_ <= 0) return;
  for (auto& line : lines_) {
    if (line.width <= width_ || line.pieces.empty()) continue;
    PlacedText& last = line.pieces.back();
    int start = last.box.left;
    const int room = width_ - start - metrics_.measure("...", last.font).cx;
    std::string text;
    int used = 0;
    for (std::size_t i = 0; i < last.text.size();) {
      std::size_t n = std::min(seqLen(static_cast<unsigned char>(last.text[i])), last.text.size() - i);
      int w = metrics_.measure(std::string_view(last.text).substr(i, n), last.font).cx;
      if (used + w > room) break;
      text.append(last.text, i, n);
      used += w;
      i += n;
    }
    last.text = text + "...";
    last.box.right = start + metrics_.measure(last.text, last.font).cx;
    line.width = last.box.right;
  }
}

void TextLayout::placeIn(const Rect& box) {
  pieces_.clear();
  int y = box.top;
  if (style_.valign == TextStyle::Align::Centre) y += (box.height() - extent_.cy) / 2;
  else if (style_.valign == TextStyle::Align::Far) y += box.height() - extent_.cy;
  for (const auto& line : lines_) {
    int x = box.left;
    if (style_.align == TextStyle::Align::Centre) x += (box.width() - line.width) / 2;
    else if (style_.align == TextStyle::Align::Far) x += box.width() - line.width;
    for (auto p : line.pieces) {
      int h = p.box.height();
      p.box = {x + p.box.left, y + line.height - h, x + p.box.right, y + line.height};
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
