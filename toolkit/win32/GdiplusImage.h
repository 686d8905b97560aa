#pragma once
// A picture decoded by GDI+ into a 32-bit ARGB bitmap (the masked colour made transparent).
#include <windows.h>
#include "toolkit/win32/GdiplusHeaders.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Geometry.h"
#include "toolkit/Image.h"

namespace ui {

class GdiplusImage : public Image {
public:
  GdiplusImage(std::unique_ptr<Gdiplus::Bitmap> bitmap);
  static std::shared_ptr<GdiplusImage> decode(const std::string& bytes, std::optional<Color> mask);
  Gdiplus::Bitmap* bitmap() const { return bitmap_.get(); }

  // A nine-sliced part of this picture put together at one size (a scaled window draws it so,
  // without seams). Kept for the next paint, since windows repaint at the same sizes; a few
  // sizes at most.
  struct JoinKey {
    Rect source;
    Rect corner;
    Size size;
    int fade = 255;
    bool operator==(const JoinKey&) const = default;
  };
  Gdiplus::Bitmap* joined(const JoinKey& key) const;
  Gdiplus::Bitmap* keepJoined(const JoinKey& key, std::unique_ptr<Gdiplus::Bitmap> bitmap) const;
  std::size_t joinedCount() const { return joined_.size(); }
  static constexpr std::size_t kMaxJoined = 4;

private:
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
  mutable std::vector<std::pair<JoinKey, std::unique_ptr<Gdiplus::Bitmap>>> joined_;
};

}  // namespace ui
