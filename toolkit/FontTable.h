#pragma once
// The fonts a window's layout declares ("Font" elements), by id. Shared fonts belong to the
// whole process and are looked at after the window's own.
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct FontSpec {
  int id = -1;
  std::string face = "Tahoma";
  int size = 12;  // pixels
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool bold() const { return weight >= 600; }
  bool operator==(const FontSpec&) const = default;
};

class FontTable {
public:
  explicit FontTable(FontTable* shared = nullptr) : shared_(shared) {}

  // A later font with the same id replaces the earlier one.
  void add(const FontSpec& font);
  void clear() { fonts_.clear(); }
  // The font of this id: the window's, then the shared table's, then the default font.
  const FontSpec& byId(int id) const;
  bool has(int id) const;
  // First font (window, then shared) of this face, size and style; nothing when there is none.
  std::optional<FontSpec> find(const std::string& face, int size, int weight, bool underline,
                               bool italic) const;
  const FontSpec& defaultFont() const { return defaultFont_; }
  void setDefaultFont(const FontSpec& f) { defaultFont_ = f; }
  const std::vector<FontSpec>& fonts() const { return fonts_; }

private:
  const FontSpec* lookup(int id) const;
  FontTable* shared_;
  std::vector<FontSpec> fonts_;
  FontSpec defaultFont_;
};

}  // namespace ui
