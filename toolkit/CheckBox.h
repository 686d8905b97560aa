#pragma once
// An option that toggles on every click and belongs to no group.
#include "toolkit/Option.h"

namespace ui {

class CheckBox : public Option {
public:
  std::string_view className() const override { return "CheckBoxUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;
};

}  // namespace ui
