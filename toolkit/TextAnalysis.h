#pragma once
// What a backend reports about one paragraph before it is laid out: the runs of one script and
// one bidirectional level, and per byte where clusters start, where a line may break and which
// characters are blanks.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

struct TextAnalysis {
  struct Run {
    std::size_t begin = 0;  // byte offsets into the paragraph
    std::size_t end = 0;
    int level = 0;  // odd levels run right to left
  };
  enum Flag : std::uint8_t { kClusterStart = 1, kBreakBefore = 2, kBlank = 4 };

  std::vector<Run> runs;            // logical order; together they cover the paragraph
  std::vector<std::uint8_t> flags;  // one per byte; continuation bytes repeat only kBlank
};

}  // namespace ui
