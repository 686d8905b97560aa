#pragma once
// Pages on top of each other; only the selected one is visible.
#include "toolkit/Container.h"

namespace ui {

class TabLayout : public Container {
public:
  std::string_view className() const override { return "TabLayoutUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;
  bool addAt(Control* control, int index) override;
  int currentSel() const { return current_; }
  // False for an index without a page.
  bool selectItem(int index);

private:
  void showCurrent();
  int current_ = 0;
};

}  // namespace ui
