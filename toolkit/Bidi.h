#pragma once
// Direction of text without a shaping engine: character classes, the paragraph direction, the
// levels of a paragraph (the implicit rules of the bidirectional algorithm, without explicit
// embeddings), and the visual order of runs on a line. The headless backend analyses text with
// it; the visual order of a line's runs comes from here on every backend.
#include <cstddef>
#include <string_view>
#include <vector>

#include "toolkit/TextAnalysis.h"

namespace ui {

class Bidi {
public:
  enum class Kind { L, R, AL, EN, AN, ES, ET, CS, NSM, WS, ON };

  static Kind kindOf(char32_t cp);
  // Decodes the UTF-8 sequence at s[i], advancing i; a stray byte reads as itself.
  static char32_t next(std::string_view s, std::size_t& i);
  // True when the first letter with a strong direction runs right to left.
  static bool startsRightToLeft(std::string_view utf8);
  // Runs of equal level, clusters, break chances and blanks of a paragraph at `baseLevel`.
  static TextAnalysis analyse(std::string_view utf8, int baseLevel);
  // Indices of the runs of a line from left to right, given their levels in logical order.
  static std::vector<std::size_t> visualOrder(const std::vector<int>& levels);
  // Characters that attach to the one before them (marks and vowel signs).
  static bool isMark(char32_t cp);
  // Ideographs and kana: a line may break on either side of them.
  static bool breaksAnywhere(char32_t cp);
};

}  // namespace ui
