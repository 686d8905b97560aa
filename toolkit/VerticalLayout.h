#pragma once
// Children stacked from top to bottom. Fixed heights are kept; the rest of the height is shared
// equally by the children without one.
#include "toolkit/Container.h"

namespace ui {

class VerticalLayout : public Container {
public:
  std::string_view className() const override { return "VerticalLayoutUI"; }
  void* getInterface(std::string_view name) override;
  void setPos(const Rect& r) override;
  Size estimateSize(Size available) override;
};

}  // namespace ui
