/*
 * Declares the list item. setSelected repaints, while the attribute only sets the flag.
 */
#pragma once
// One item of a combo box's list.
#include "toolkit/Label.h"

namespace ui {

class ListLabelElement : public Label {
public:
  std::string_view className() const override { return "ListLabelElementUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;
  bool isSelected() const { return selected_; }
  void setSelected(bool s) { selected_ = s; invalidate(); }

private:
  bool selected_ = false;
};

}  // namespace ui
