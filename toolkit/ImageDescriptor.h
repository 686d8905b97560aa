#pragma once
// What an image attribute asks for: "skin\\a.png" or
// "file='skin\\a.png' source='0,0,20,20' dest='..' corner='4,4,4,4' mask='#FFFF00FF'".
#include <optional>
#include <string>

#include "toolkit/Geometry.h"

namespace ui {

struct ImageDescriptor {
  std::string file;            // package path as written; empty means no image
  std::optional<Rect> source;  // part of the picture to use; whole picture when absent
  std::optional<Rect> dest;    // where inside the control; whole control when absent
  Rect corner;                 // nine-slice borders kept unscaled
  std::optional<Color> mask;   // colour drawn fully transparent
  int fade = 255;              // overall opacity
  bool empty() const { return file.empty(); }
};

}  // namespace ui
