#pragma once
// Children side by side from left to right. Fixed widths are kept; the rest of the width is
// shared equally by the children without one. With childalign="center" and no stretching child
// the row is centred.
#include "toolkit/Container.h"

namespace ui {

class HorizontalLayout : public Container {
public:
  std::string_view className() const override { return "HorizontalLayoutUI"; }
  void* getInterface(std::string_view name) override;
  void setPos(const Rect& r) override;
  Size estimateSize(Size available) override;
};

}  // namespace ui
