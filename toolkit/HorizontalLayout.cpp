/*
 * Lays out children in two passes. The first measures the visible, non-floating children, counts
 * those with width 0 as stretching and sums the fixed widths, paddings and gaps. The second gives
 * each stretching child an equal share of what is left and places every child left to right,
 * aligning it vertically in its cell. Floating children are placed apart and take no room.
 */
#include "toolkit/HorizontalLayout.h"

namespace ui {

void* HorizontalLayout::getInterface(std::string_view name) {
  return name == "HorizontalLayout" ? this : Container::getInterface(name);
}

// Size comes from Control alone, not from the children.
Size HorizontalLayout::estimateSize(Size available) { return Control::estimateSize(available); }

void HorizontalLayout::setPos(const Rect& r) {
  Control::setPos(r);
  Rect inner = innerRect();
  std::vector<Size> sizes(items_.size());
  long long fixed = 0;
  int stretch = 0;
  int shown = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Control& c = *items_[i];
    if (!c.isVisible() || c.isFloat()) continue;
    const Rect& pad = c.padding();
    // Each child is measured against the full inner width and the inner height less its vertical
    // padding.
    sizes[i] = c.estimateSize({inner.width(), inner.height() - pad.top - pad.bottom});
    if (sizes[i].cx == 0) ++stretch;
    fixed += sizes[i].cx + pad.left + pad.right;
    ++shown;
  }
  // One gap between each pair of shown children.
  fixed += static_cast<long long>(std::max(0, shown - 1)) * childPadding();
  // Example: inner 300, fixed 100 and 2 stretching children give 100 each; a negative remainder
  // clamps to 0.
  int share = stretch ? clampExtent((inner.width() - fixed) / stretch) : 0;
  int x = inner.left;
  // Horizontal alignment applies only when nothing stretches and room is left over.
  if (!stretch && fixed < inner.width()) {
    if (childAlign() & kAlignHCentre) x += static_cast<int>((inner.width() - fixed) / 2);
    else if (childAlign() & kAlignRight) x += static_cast<int>(inner.width() - fixed);
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Control& c = *items_[i];
    if (!c.isVisible()) continue;
    if (c.isFloat()) { placeFloat(c); continue; }
    const Rect& pad = c.padding();
    // A stretching child gets at least its minWidth, even if the row then overflows.
    int w = sizes[i].cx ? sizes[i].cx : std::max(share, c.minWidth());
    Rect cell{x, inner.top, x + pad.left + w + pad.right, inner.bottom};
    Rect area = cell.deflate(pad);
    // A height of 0 fills the cell minus its padding.
    int h = sizes[i].cy ? sizes[i].cy : area.height();
    int y = area.top;
    unsigned va = childVAlign();
    if (va & kAlignVCentre) y += (area.height() - h) / 2;
    else if (va & kAlignBottom) y = area.bottom - h;
    c.setPos({area.left, y, area.left + w, y + h});
    x = cell.right + childPadding();
  }
}

}  // namespace ui
