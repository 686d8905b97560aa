#pragma once
// A scratch bitmap where GDI draws black glyphs on white, turned into a premultiplied picture
// of one colour whose alpha is the glyphs' coverage. GDI writes no alpha, so text for layered
// windows and in translucent colours goes through here and reaches the GDI+ canvas as a picture.
// Dark on light is what GDI's smoothing is tuned for (light on dark comes out bolder).
#include <windows.h>
#include "toolkit/win32/GdiplusHeaders.h"

#include <memory>

#include "toolkit/Geometry.h"

namespace ui {

class GlyphMask {
public:
  GlyphMask(int width, int height);
  ~GlyphMask();
  GlyphMask(const GlyphMask&) = delete;
  GlyphMask& operator=(const GlyphMask&) = delete;

  bool ok() const { return bits_ != nullptr; }
  // Where to draw; black text on a transparent background is set up.
  HDC dc() const { return dc_; }
  // The glyphs drawn so far in colour c; valid while the mask lives.
  Gdiplus::Bitmap& paint(Color c);

private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP dib_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};

}  // namespace ui
