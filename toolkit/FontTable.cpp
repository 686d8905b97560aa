/*
 * Holds a window's fonts in insertion order and falls back to the shared table, which may itself
 * chain further through its own shared_. byId falls back last to the default font, while find
 * returns nothing.
 */
#include "toolkit/FontTable.h"

#include <algorithm>

namespace ui {

void FontTable::add(const FontSpec& font) {
  // A duplicate id is overwritten in place and keeps its position.
  auto it = std::find_if(fonts_.begin(), fonts_.end(), [&](const FontSpec& f) { return f.id == font.id; });
  if (it != fonts_.end()) *it = font;
  else fonts_.push_back(font);
}

const FontSpec* FontTable::lookup(int id) const {
  for (const auto& f : fonts_)
    if (f.id == id) return &f;
  // The shared table is searched the same way, including its own fallback.
  return shared_ ? shared_->lookup(id) : nullptr;
}

bool FontTable::has(int id) const { return lookup(id) != nullptr; }

const FontSpec& FontTable::byId(int id) const {
  const FontSpec* f = lookup(id);
  return f ? *f : defaultFont_;
}

std::optional<FontSpec> FontTable::find(const std::string& face, int size, int weight,
                                        bool underline, bool italic) const {
  // All five fields must match; the first added font wins.
  for (const auto& f : fonts_)
    if (f.face == face && f.size == size && f.weight == weight && f.underline == underline &&
        f.italic == italic)
      return f;
  if (shared_) return shared_->find(face, size, weight, underline, italic);
  return std::nullopt;
}

}  // namespace ui
