#pragma once
// Reading the attribute values of the layouts. Every reader answers "nothing" for text it cannot
// read, so that a bad value leaves the control's default in place.
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/Geometry.h"
#include "toolkit/ImageDescriptor.h"

namespace ui {

class AttributeParser {
public:
  // "#AARRGGBB" or "#RRGGBB" (opaque); the '#' may be missing.
  static std::optional<Color> color(std::string_view text);
  // "l,t,r,b"; missing trailing numbers count as 0.
  static std::optional<Rect> rect(std::string_view text);
  // "cx,cy"; a single number gives the same value twice (rounded corners).
  static std::optional<Size> size(std::string_view text);
  static std::optional<int> integer(std::string_view text);
  static std::optional<bool> boolean(std::string_view text);
  static std::optional<ImageDescriptor> image(std::string_view text);
  // Package paths use backslashes in the layouts; the package stores '/'.
  static std::string normalisePath(std::string_view path);

private:
  static std::string_view trim(std::string_view s);
};

}  // namespace ui
