#pragma once
// Plain value types shared by every part of the toolkit.
#include <algorithm>
#include <cstdint>

namespace ui {

// 0xAARRGGBB, as written in the layouts ("#FF8372FF").
using Color = std::uint32_t;

inline std::uint8_t alphaOf(Color c) { return static_cast<std::uint8_t>(c >> 24); }

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct PointF {
  float x = 0;
  float y = 0;
};

struct Size {
  int cx = 0;
  int cy = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Point centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
  Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  // Shrinks by the four sides of `by` (an inset or a padding), never below zero size.
  Rect deflate(const Rect& by) const {
    Rect r{left + by.left, top + by.top, right - by.right, bottom - by.bottom};
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
  }
  Rect intersect(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
           std::min(bottom, o.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
  }
  bool operator==(const Rect&) const = default;
};

// Largest width or height any control may take. Layouts asking for more are clamped so that a
// hostile size cannot make the painter allocate gigabytes.
inline constexpr int kMaxExtent = 16384;

inline int clampExtent(long long v) {
  return static_cast<int>(std::clamp<long long>(v, 0, kMaxExtent));
}

}  // namespace ui
