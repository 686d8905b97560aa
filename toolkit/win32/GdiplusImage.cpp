/*
 * Builds GdiplusImage objects from encoded bytes and keeps a small cache of nine-slice parts
 * already joined at one size. decode copies the bytes into a movable global memory block and wraps
 * it in an IStream for GDI+ to load. It then redraws the picture into a fresh 32bpp ARGB bitmap,
 * so the result no longer needs the stream, and clears pixels of the mask colour. The join cache
 * holds at most kMaxJoined entries and drops the one inserted first. A pointer from joined or
 * keepJoined stays valid only until its entry is dropped.
 */
#include "toolkit/win32/GdiplusImage.h"

#include <objidl.h>

namespace ui {

// bitmap must not be null. Its size is read before the move, because the base class is initialised
// before bitmap_.
GdiplusImage::GdiplusImage(std::unique_ptr<Gdiplus::Bitmap> bitmap)
    : Image(static_cast<int>(bitmap->GetWidth()), static_cast<int>(bitmap->GetHeight())),
      bitmap_(std::move(bitmap)) {}

// Linear scan over at most kMaxJoined entries; null when the key is not kept.
Gdiplus::Bitmap* GdiplusImage::joined(const JoinKey& key) const {
  for (auto& [k, bitmap] : joined_)
    if (k == key) return bitmap.get();
  return nullptr;
}

Gdiplus::Bitmap* GdiplusImage::keepJoined(const JoinKey& key, std::unique_ptr<Gdiplus::Bitmap> bitmap) const {
  // Eviction goes by insertion order, and a hit in joined does not refresh an entry. With 4 kept,
  // a fifth key removes the first one added, and any pointer returned for it dangles.
  if (joined_.size() >= kMaxJoined) joined_.erase(joined_.begin());  // the oldest size goes
  joined_.emplace_back(key, std::move(bitmap));
  return joined_.back().second.get();
}

std::shared_ptr<GdiplusImage> GdiplusImage::decode(const std::string& bytes, std::optional<Color> mask) {
  if (bytes.empty()) return nullptr;
  // The stream API works on a movable global handle. Empty input was refused above.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return nullptr;
  void* p = GlobalLock(memory);
  CopyMemory(p, bytes.data(), bytes.size());
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  // TRUE gives the block to the stream, so releasing the stream frees it. If creation fails, the
  // block is still ours, hence GlobalFree.
  if (CreateStreamOnHGlobal(memory, TRUE, &stream) != S_OK) {
    GlobalFree(memory);
    return nullptr;
  }
  std::unique_ptr<Gdiplus::Bitmap> loaded(Gdiplus::Bitmap::FromStream(stream));
  std::shared_ptr<GdiplusImage> result;
  // A failed load or a side outside 1..kMaxExtent leaves result null, but the stream is still
  // released below.
  if (loaded && loaded->GetLastStatus() == Gdiplus::Ok && loaded->GetWidth() > 0 &&
      loaded->GetWidth() <= static_cast<UINT>(kMaxExtent) && loaded->GetHeight() > 0 &&
      loaded->GetHeight() <= static_cast<UINT>(kMaxExtent)) {
    // A copy in our own pixel format, so that the stream can go and the mask can be applied.
    const int w = static_cast<int>(loaded->GetWidth()), h = static_cast<int>(loaded->GetHeight());
    auto copy = std::make_unique<Gdiplus::Bitmap>(w, h, PixelFormat32bppARGB);
    {
      // Scoped so the Graphics drawing on the copy is destroyed before the copy's bits are locked.
      Gdiplus::Graphics g(copy.get());
      g.DrawImage(loaded.get(), Gdiplus::Rect(0, 0, w, h), 0, 0, w, h, Gdiplus::UnitPixel);
    }
    if (mask) {
      Gdiplus::BitmapData data;
      Gdiplus::Rect all(0, 0, w, h);
      if (copy->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                         PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
        for (int y = 0; y < h; ++y) {
          // Rows are addressed through Stride, which need not equal w * 4.
          auto* row = reinterpret_cast<UINT32*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride);
          // Only RGB is compared, and a match becomes fully transparent black. Mask 0xFFFF00FF
          // thus also clears a pixel 0x80FF00FF.
          for (int x = 0; x < w; ++x)
            if ((row[x] & 0xFFFFFF) == (*mask & 0xFFFFFF)) row[x] = 0;
        }
        copy->UnlockBits(&data);
      }
    }
    result = std::make_shared<GdiplusImage>(std::move(copy));
  }
  // The bitmap goes before the stream, because a GDI+ bitmap loaded from a stream needs that
  // stream for as long as it lives.
  loaded.reset();
  stream->Release();
  return result;
}

}  // namespace ui
