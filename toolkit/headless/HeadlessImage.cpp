/*
 * Reads only the width and height of a PNG or BMP byte string and makes a sized image from them;
 * anything else, or a size outside 1 to kMaxExtent, gives nullptr.
 */
#include "toolkit/headless/HeadlessImage.h"

#include <cstdint>
#include <cstdlib>

#include "toolkit/Geometry.h"

namespace ui {

namespace {

// Big-endian unsigned 32-bit value at the offset.
std::uint32_t be32(const std::string& b, std::size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Little-endian signed 32-bit value at the offset.
std::int32_t le32(const std::string& b, std::size_t at) {
  return static_cast<std::int32_t>(std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8) |
                                   (std::uint32_t(std::uint8_t(b[at + 2])) << 16) |
                                   (std::uint32_t(std::uint8_t(b[at + 3])) << 24));
}

}  // namespace

std::shared_ptr<HeadlessImage> HeadlessImage::fromBytes(const std::string& bytes) {
  long long w = 0, h = 0;
  if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && bytes.compare(12, 4, "IHDR") == 0) {
    // Read unsigned into long long, so large values are rejected by the bounds check below instead
    // of wrapping negative.
    w = be32(bytes, 16);
    h = be32(bytes, 20);
  } else if (bytes.size() >= 26 && bytes.compare(0, 2, "BM") == 0) {
    w = le32(bytes, 18);
    // BMP height is negative for top-down rows, so its magnitude is taken.
    h = std::llabs(static_cast<long long>(le32(bytes, 22)));
  } else {
    return nullptr;
  }
  if (w <= 0 || h <= 0 || w > kMaxExtent || h > kMaxExtent) return nullptr;
  return std::make_shared<HeadlessImage>(static_cast<int>(w), static_cast<int>(h));
}

}  // namespace ui
