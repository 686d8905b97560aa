#pragma once
// What the drop-down list of a combo box shows and where: the highlighted row, the scroll
// position, the keys that move the highlight, and the place on the screen. The backend draws it
// and feeds it input.
#include <string>
#include <vector>

#include "toolkit/Geometry.h"

namespace ui {

class DropDownList {
public:
  enum class Key { Up, Down, PageUp, PageDown, Home, End };
  static constexpr int kScrollBarWidth = 10;

  // texts: the items' texts; viewHeight: the height the list may take (layout units).
  DropDownList(std::vector<std::string> texts, int itemHeight, int viewHeight, int selected);

  int count() const { return static_cast<int>(texts_.size()); }
  int itemHeight() const { return itemHeight_; }
  int viewHeight() const { return viewHeight_; }
  int hot() const { return hot_; }
  int scroll() const { return scroll_; }
  bool hasScrollBar() const { return count() * itemHeight_ > viewHeight_; }
  // The scroll bar's thumb inside a track of the view's height.
  Rect thumb(int width) const;

  // Moves the highlight and keeps it in view.
  void key(Key k);
  // The next item after the highlight whose text starts with `letter` (blanks skipped, case of
  // Latin, Greek and Cyrillic letters ignored); false when there is none.
  bool typeLetter(char32_t letter);
  void setHot(int index);
  void scrollBy(int pixels);
  // Puts the thumb's middle at y of the track (a press or a drag on the scroll bar).
  void scrollToTrack(int y);
  // The item under y of the view, or -1.
  int itemAt(int y) const;

  // Below the box when it fits in the work area, else above it when more room is there; moved
  // sideways into the work area and never taller than it. All in screen pixels.
  static Rect place(const Rect& box, Size list, const Rect& workArea);

private:
  void ensureVisible(int index);
  int maxScroll() const;

  std::vector<std::string> texts_;
  int itemHeight_;
  int viewHeight_;
  int hot_;
  int scroll_ = 0;
};

}  // namespace ui
