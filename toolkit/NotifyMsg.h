#pragma once
// A notification from a control to its window: "click", "itemselect", "selectchanged",
// "link" (wParam = link index), "itemactivate", ...
#include <cstdint>
#include <string>

namespace ui {

class Control;

struct NotifyMsg {
  std::string type;
  Control* sender = nullptr;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

}  // namespace ui
