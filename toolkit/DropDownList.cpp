/*
 * Keeps the state of a combo box's drop-down list and computes where it goes on screen. It tracks
 * the highlighted row (hot_, -1 for none), the scroll offset in pixels and the thumb of its scroll
 * bar. Highlight changes from keys, type-ahead and setHot all end in ensureVisible, so the row is
 * scrolled into view, and every scroll change is clamped to 0..maxScroll(). Type-ahead compares
 * the folded first code point of each text with the folded typed letter. place is static and uses
 * no list state.
 */
#include "toolkit/DropDownList.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {

// Capitals of the Latin, Greek and Cyrillic letters the language names start with, folded to
// small letters; other characters stay.
char32_t fold(char32_t c) {
  // ASCII capitals go through std::tolower.
  if (c < 0x80) return static_cast<char32_t>(std::tolower(static_cast<int>(c)));
  // In these blocks the small letter lies exactly 0x20 above the capital; 0xD7 is excluded and
  // stays as it is.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F))
    return c + 0x20;
  // This block maps 0x50 higher, e.g. 0x401 becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  // Here capitals sit at even code points with the small letter right after, e.g. 0x100 becomes
  // 0x101; odd ones are returned unchanged.
  if (((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && c % 2 == 0) return c + 1;
  return c;
}

// The first code point of UTF-8 text after leading blanks, folded.
char32_t initial(const std::string& text) {
  // Only spaces are skipped; empty or all-space text yields 0.
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  // Reading past the end gives 0, so a truncated sequence stays in bounds.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(k < text.size() ? text[k] : 0); };
  unsigned char b = byte(i);
  char32_t c = b;
  // The lead byte gives the count of continuation bytes, and the mask keeps its payload bits; e.g.
  // C3 89 gives 0x03, then (0x03 << 6) | 0x09 = 0xC9, folded to 0xE9.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (extra) c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) c = (c << 6) | (byte(i + k) & 0x3F);
  return fold(c);
}

}  // namespace

// itemHeight is at least 1, so the divisions in key and itemAt never divide by zero. The view is
// no taller than all items together, and an out-of-range selection means no highlight. Example:
// hot 10, itemHeight 20, view 100 gives scroll 200 - 50 = 150 before clamping.
DropDownList::DropDownList(std::vector<std::string> texts, int itemHeight, int viewHeight, int selected)
    : texts_(std::move(texts)), itemHeight_(std::max(1, itemHeight)),
      viewHeight_(std::clamp(viewHeight, 0, static_cast<int>(texts_.size()) * itemHeight_)),
      hot_(selected >= 0 && selected < count() ? selected : -1) {
  // The chosen item starts in the middle of the view.
  if (hot_ >= 0) scroll_ = std::clamp(hot_ * itemHeight_ - viewHeight_ / 2, 0, maxScroll());
}

// Example: 12 items of 20 in a view of 100 give 140.
int DropDownList::maxScroll() const { return std::max(0, count() * itemHeight_ - viewHeight_); }

// Scrolls as little as possible: an item above the view is aligned to its top, one below it to its
// bottom. An index of -1 changes nothing.
void DropDownList::ensureVisible(int index) {
  if (index < 0) return;
  int top = index * itemHeight_;
  if (top < scroll_) scroll_ = top;
  else if (top + itemHeight_ > scroll_ + viewHeight_) scroll_ = top + itemHeight_ - viewHeight_;
  scroll_ = std::clamp(scroll_, 0, maxScroll());
}

void DropDownList::setHot(int index) {
  hot_ = index >= 0 && index < count() ? index : -1;
  ensureVisible(hot_);
}

void DropDownList::key(Key k) {
  if (count() == 0) return;
  // A page is the number of whole rows that fit, at least 1; e.g. 100 / 20 = 5.
  const int page = std::max(1, viewHeight_ / itemHeight_);
  const int last = count() - 1;
  switch (k) {
    // With no highlight, Up goes to the last item and Down to the first (-1 + 1 = 0).
    case Key::Up: setHot(hot_ < 0 ? last : std::max(0, hot_ - 1)); break;
    case Key::Down: setHot(std::min(last, hot_ + 1)); break;
    case Key::PageUp: setHot(std::max(0, (hot_ < 0 ? 0 : hot_) - page)); break;
    case Key::PageDown: setHot(std::min(last, std::max(0, hot_) + page)); break;
    case Key::Home: setHot(0); break;
    case Key::End: setHot(last); break;
  }
}

bool DropDownList::typeLetter(char32_t letter) {
  letter = fold(letter);
  for (int step = 1; step <= count(); ++step) {
    // The search wraps and starts after the highlight, or at 0 when there is none, so the
    // highlighted item is checked last; e.g. count 4 and hot 2 check 3, 0, 1, 2.
    int i = ((hot_ < 0 ? -1 : hot_) + step) % count();
    if (initial(texts_[i]) == letter) {
      setHot(i);
      return true;
    }
  }
  return false;
}

void DropDownList::scrollBy(int pixels) { scroll_ = std::clamp(scroll_ + pixels, 0, maxScroll()); }

Rect DropDownList::thumb(int width) const {
  if (!hasScrollBar()) return {};
  const int total = count() * itemHeight_;
  // hasScrollBar ensures total > view, so the division is safe. Example: view 100 and total 400
  // give length 25, at least half an item; scroll 150 of 300 puts the top at 150 * 75 / 300 = 37.
  int length = std::max(itemHeight_ / 2, viewHeight_ * viewHeight_ / total);
  int top = maxScroll() ? scroll_ * (viewHeight_ - length) / maxScroll() : 0;
  return {width - kScrollBarWidth, top, width, top + length};
}

void DropDownList::scrollToTrack(int y) {
  // Only the thumb's height is used; the width affects x alone.
  Rect t = thumb(kScrollBarWidth);
  int travel = viewHeight_ - t.height();
  if (travel <= 0) return;
  // y becomes the thumb's middle. This is the inverse of thumb(): y 50, height 25 and travel 75
  // give top 37 and scroll 37 * 300 / 75 = 148.
  int top = std::clamp(y - t.height() / 2, 0, travel);
  scroll_ = top * maxScroll() / travel;
}

int DropDownList::itemAt(int y) const {
  if (y < 0 || y >= viewHeight_) return -1;
  // y is in view coordinates, so the scroll offset is added before dividing.
  int i = (y + scroll_) / itemHeight_;
  return i < count() ? i : -1;
}

Rect DropDownList::place(const Rect& box, Size list, const Rect& workArea) {
  int w = std::min(list.cx, workArea.width());
  int below = workArea.bottom - box.bottom;
  int above = box.top - workArea.top;
  int h = list.cy;
  int top = box.bottom;
  // The list goes above only when it does not fit below and there is more room above. The height
  // is cut to the room on the chosen side, and negative room gives 0.
  if (h > below && above > below) {
    h = std::min(h, above);
    top = box.top - h;
  } else {
    h = std::min(h, std::max(0, below));
  }
  // w is never wider than the work area, so the clamp bounds stay ordered.
  int left = std::clamp(box.left, workArea.left, workArea.right - w);
  return {left, top, left + w, top + h};
}

}  // namespace ui
