/*
 * Lays children out in a column: a first pass measures each visible, non-floating child and sums
 * the fixed heights, a second places them top to bottom and splits what is left equally among the
 * children whose estimate has a zero height.
 */
#include "toolkit/VerticalLayout.h"

namespace ui {

void* VerticalLayout::getInterface(std::string_view name) {
  return name == "VerticalLayout" ? this : Container::getInterface(name);
}

Size VerticalLayout::estimateSize(Size available) { return Control::estimateSize(available); }

void VerticalLayout::setPos(const Rect& r) {
  Control::setPos(r);
  Rect inner = innerRect();
  std::vector<Size> sizes(items_.size());
  // Summed as long long so many large heights and paddings cannot overflow int.
  long long fixed = 0;
  int stretch = 0;
  int shown = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Control& c = *items_[i];
    if (!c.isVisible() || c.isFloat()) continue;
    const Rect& pad = c.padding();
    sizes[i] = c.estimateSize({inner.width() - pad.left - pad.right, inner.height()});
    // A zero estimated height marks a stretching child; it still adds its top and bottom padding
    // to the fixed total.
    if (sizes[i].cy == 0) ++stretch;
    fixed += sizes[i].cy + pad.top + pad.bottom;
    ++shown;
  }
  fixed += static_cast<long long>(std::max(0, shown - 1)) * childPadding();
  // For example, inner height 300, one 100-pixel child, two stretching children, no padding and
  // childPadding 10: fixed is 100 + 2 * 10 = 120, so each stretching child gets (300 - 120) / 2 =
  // 90.
  int share = stretch ? clampExtent((inner.height() - fixed) / stretch) : 0;
  int y = inner.top;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Control& c = *items_[i];
    if (!c.isVisible()) continue;
    // Floating children are placed separately and take no room in the column, so y does not move.
    if (c.isFloat()) { placeFloat(c); continue; }
    const Rect& pad = c.padding();
    int h = sizes[i].cy ? sizes[i].cy : std::max(share, c.minHeight());
    Rect cell{inner.left, y, inner.right, y + pad.top + h + pad.bottom};
    Rect area = cell.deflate(pad);
    // A zero estimated width fills the padded cell; otherwise the width is aligned by childAlign,
    // left when neither centre nor right is set.
    int w = sizes[i].cx ? sizes[i].cx : area.width();
    int x = area.left;
    if (childAlign() & kAlignHCentre) x += (area.width() - w) / 2;
    else if (childAlign() & kAlignRight) x = area.right - w;
    c.setPos({x, area.top, x + w, area.top + h});
    y = cell.bottom + childPadding();
  }
}

}  // namespace ui
