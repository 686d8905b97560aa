#pragma once
// A picture known by its size only: PNG and BMP headers are read, nothing is decoded.
#include <memory>
#include <string>

#include "toolkit/Image.h"

namespace ui {

class HeadlessImage : public Image {
public:
  using Image::Image;
  // nullptr when the bytes are neither a PNG nor a BMP with a sane size.
  static std::shared_ptr<HeadlessImage> fromBytes(const std::string& bytes);
};

}  // namespace ui
