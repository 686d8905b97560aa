#pragma once
// Lays text runs out in a box: bidirectional order, word wrap at the breaks the backend
// reports, alignment, end ellipsis. Both backends use it, so link hit-testing and automatic
// sizes follow the same lines that are painted.
#include <string>
#include <string_view>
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
  // Every paragraph right to left (the language reads that way); otherwise a paragraph is
  // right to left when its first letter with a direction is.
  bool rightToLeft = false;
};

struct PlacedText {
  Rect box;
  std::string text;
  FontSpec font;
  std::optional<Color> color;
  int link = -1;
  bool underline = false;
  int level = 0;  // bidirectional level; odd runs right to left
  int ascent = 0;  // from the top of the box to the baseline
  bool rightToLeft() const { return level % 2 != 0; }
};

class TextLayout {
public:
  // width <= 0 means "no limit" (one line per explicit break).
  TextLayout(const std::vector<TextRun>& runs, const FontTable& fonts, const FontSpec& baseFont,
             TextMetrics& metrics, int width, const TextStyle& style);

  Size extent() const { return extent_; }
  // Moves the pieces into `box` as the style aligns them.
  void placeIn(const Rect& box);
  // Pieces line by line, each line from left to right.
  const std::vector<PlacedText>& pieces() const { return pieces_; }
  // Index of the link under p, or -1.
  int linkAt(Point p) const;

private:
  struct Line {
    std::vector<PlacedText> pieces;  // logical order until the line is finished
    int width = 0;
    int height = 0;
    int ascent = 0;   // of the tallest run above the shared baseline
    int descent = 0;  // of the deepest run below it
    int level = 0;
  };
  // One stretch of a paragraph in one style, one font and one level.
  struct Segment {
    std::string_view text;
    const std::uint8_t* flags;
    const TextRun* run;
    FontSpec font;
    int level;
  };
  void paragraph(const std::vector<TextRun>& runs, std::size_t from, std::size_t to,
                 const FontTable& fonts, const FontSpec& baseFont);
  void layOut(const Segment& s);
  void addToken(const Segment& s, std::size_t begin, std::size_t end);
  void cutLongWord(const Segment& s, std::size_t begin, std::size_t end, int height);
  std::size_t longestFit(const Segment& s, std::size_t begin, std::size_t end, int room);
  void newLine();
  void append(std::string_view text, const Segment& s, int w, int h);
  void applyEllipsis();
  void orderVisually(Line& line);

  TextMetrics& metrics_;
  int width_;
  TextStyle style_;
  int paragraphLevel_ = 0;
  std::vector<Line> lines_;
  std::vector<PlacedText> pieces_;
  Size extent_;
};

}  // namespace ui
