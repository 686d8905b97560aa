/*
 * Sets up a top-down 32-bit DIB filled with white inside a memory DC. Callers draw black text
 * through dc(), then paint turns those pixels in place into premultiplied colour with coverage as
 * alpha. The result is a GDI+ bitmap over the same memory.
 */
#include "toolkit/win32/GlyphMask.h"

#include <algorithm>

namespace ui {

GlyphMask::GlyphMask(int width, int height) : width_(width), height_(height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  dc_ = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  dib_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dc_ || !dib_ || !bits) return;
  bits_ = static_cast<std::uint32_t*>(bits);
  // White in RGB with alpha 0; GDI text ignores the alpha byte.
  std::fill(bits_, bits_ + static_cast<std::size_t>(width) * height, 0xFFFFFFu);
  old_ = SelectObject(dc_, dib_);
  SetTextColor(dc_, RGB(0, 0, 0));
  SetBkMode(dc_, TRANSPARENT);
}

GlyphMask::~GlyphMask() {
  // The GDI+ bitmap wraps bits_, so it is released before the DIB is deleted.
  bitmap_.reset();
  if (old_) SelectObject(dc_, old_);
  if (dib_) DeleteObject(dib_);
  if (dc_) DeleteDC(dc_);
}

Gdiplus::Bitmap& GlyphMask::paint(Color c) {
  GdiFlush();
  const std::uint32_t a = alphaOf(c), r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  for (std::size_t i = 0, n = static_cast<std::size_t>(width_) * height_; i < n; ++i) {
    std::uint32_t p = bits_[i];
    // The darkest channel gives coverage. Pixel (0x40,0x80,0xFF) gives cover 191; with an opaque
    // red colour, that becomes alpha 191 and red 191.
    std::uint32_t cover = 255 - std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
    std::uint32_t alpha = cover * a / 255;
    bits_[i] = alpha << 24 | (r * alpha / 255) << 16 | (g * alpha / 255) << 8 | (b * alpha / 255);
  }
  bitmap_ = std::make_unique<Gdiplus::Bitmap>(width_, height_, width_ * 4, PixelFormat32bppPARGB,
                                              reinterpret_cast<BYTE*>(bits_));
  return *bitmap_;
}

}  // namespace ui
