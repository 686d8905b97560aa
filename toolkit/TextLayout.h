#pragma once
// Lays text runs out in a box: word wrap, alignment, end ellipsis. Both backends use it, so link
// hit-testing and automatic sizes follow the same lines that are painted.
#include <string>
#include <vector>

#include "toolkit/Canvas.h"
#include "toolkit/FontTable.h"
#include "toolkit/RichText.h"

namespace ui {

struct TextStyle {
  enum class Align { Near, Centre, Far };
  Align align = Align::Near;
  Align valign = Align::Centre;
  bool wordBreak = false;
  bool endEllipsis = false;
};

struct PlacedText {
  Rect box;
  std::string text;
  FontSpec font;
  std::optional<Color> color;
  int link = -1;
  bool underline = false;
};

class TextLayout {
public:
  // width <= 0 means "no limit" (one line per explicit break).
  TextLayout(const std::vector<TextRun>& runs, const FontTable& fonts, const FontSpec& baseFont,
             TextMetrics& metrics, int width, const TextStyle& style);

  Size extent() const { return extent_; }
  // Moves the pieces into `box` as the style aligns them.
  void placeIn(const Rect& box);
  const std::vector<PlacedText>& pieces() const { return pieces_; }
  // Index of the link under p, or -1.
  int linkAt(Point p) const;

private:
  struct Line {
    std::vector<PlacedText> pieces;
    int width = 0;
    int height = 0;
  };
  void addToken(const std::string& token, const TextRun& run, const FontSpec& font);
  void newLine();
  void append(const std::string& text, const TextRun& run, const FontSpec& font, int w, int h);
  void applyEllipsis();

  TextMetrics& metrics_;
  int width_;
  TextStyle style_;
  std::vector<Line> lines_;
  std::vector<PlacedText> pieces_;
  Size extent_;
};

}  // namespace ui
