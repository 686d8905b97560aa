#pragma once
// A one-line text field. The win32 backend puts a native edit box over it while it has the
// focus; its text comes back with "textchanged".
#include "toolkit/Label.h"

namespace ui {

class Edit : public Label {
public:
  std::string_view className() const override { return "EditUI"; }
  void* getInterface(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;
  bool activate() override;
  bool isReadOnly() const { return readOnly_; }
  int maxChars() const { return maxChars_; }
  // The native editor ended with this text.
  void commitText(std::string text);

private:
  bool readOnly_ = false;
  int maxChars_ = 255;
};

}  // namespace ui
