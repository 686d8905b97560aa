#pragma once
// A read-only block of marked-up text with word wrap, as the licence texts use it.
#include "toolkit/Label.h"

namespace ui {

class RichEdit : public Label {
public:
  RichEdit();
  std::string_view className() const override { return "RichEditUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;
  bool isReadOnly() const { return readOnly_; }

private:
  bool readOnly_ = false;
};

}  // namespace ui
