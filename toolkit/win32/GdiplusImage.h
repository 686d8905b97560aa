#pragma once
// A picture decoded by GDI+ into a 32-bit ARGB bitmap (the masked colour made transparent).
#include <windows.h>
#include "toolkit/win32/GdiplusHeaders.h"

#include <memory>
#include <optional>
#include <string>

#include "toolkit/Geometry.h"
#include "toolkit/Image.h"

namespace ui {

class GdiplusImage : public Image {
public:
  GdiplusImage(std::unique_ptr<Gdiplus::Bitmap> bitmap);
  static std::shared_ptr<GdiplusImage> decode(const std::string& bytes, std::optional<Color> mask);
  Gdiplus::Bitmap* bitmap() const { return bitmap_.get(); }

private:
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};

}  // namespace ui
