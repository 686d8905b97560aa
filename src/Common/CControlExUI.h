#pragma once
// The plain control of the result page logos: it draws a check mark ("logo_install_ok") or a
// cross ("logo_install_fail") in its border colour over whatever the layout paints.
#include "toolkit/Control.h"

class CControlExUI : public ui::Control {
public:
  std::string_view className() const override { return "ControlExUI"; }
  void* getInterface(std::string_view name) override;
  void paint(ui::Canvas& canvas, const ui::Rect& dirty) override;

private:
  void paintMark(ui::Canvas& canvas);
};
