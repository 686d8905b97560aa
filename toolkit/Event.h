#pragma once
// Input and timer events as the paint manager hands them to one control.
#include "toolkit/Geometry.h"

namespace ui {

struct Event {
  enum class Type { MouseEnter, MouseLeave, MouseMove, ButtonDown, ButtonUp, Timer, SetFocus, KillFocus };
  Type type = Type::MouseMove;
  Point pt;
  int timerId = 0;
};

}  // namespace ui
