#pragma once
// A decoded picture. The backend decides what it holds; the core only needs its size.
namespace ui {

class Image {
public:
  Image(int width, int height) : width_(width), height_(height) {}
  virtual ~Image() = default;
  int width() const { return width_; }
  int height() const { return height_; }

private:
  int width_;
  int height_;
};

}  // namespace ui
