#pragma once
// A label whose markup links react to the mouse: a click on the k-th link sends "link" with
// wParam k; a click elsewhere sends "click".
#include "toolkit/Label.h"

namespace ui {

class Text : public Label {
public:
  std::string_view className() const override { return "TextUI"; }
  void* getInterface(std::string_view name) override;
  void onEvent(const Event& e) override;
  bool activate() override;
  // Sends the notification of a click on link k, as the mouse would.
  bool clickLink(int k);

private:
  Point last_;
};

}  // namespace ui
