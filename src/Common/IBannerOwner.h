#pragma once
// What the banner carousel asks of the window that owns it.
#include <string>

class IBannerOwner {
public:
  // Kinds of BannerOwnerValue.
  static constexpr int kPictureCount = 0;
  static constexpr int kSlideWidth = 1;
  static constexpr int kSlideHeight = 2;

  virtual ~IBannerOwner() = default;
  // The number of banner pictures, the slide width or the slide height; 0 for another kind.
  virtual int BannerOwnerValue(int kind) = 0;
  // The font face of the slide texts in the current language.
  virtual std::string BannerFontName() = 0;
};
