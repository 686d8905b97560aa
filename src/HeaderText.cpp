/*
 * Finds header lines by name at line starts, extracts a line without its line ending, and parses a
 * non-negative decimal.
 */
#include "HeaderText.h"

#include <limits>

#include "platform/AsciiCase.h"

namespace HeaderText {

bool startsWith(std::string_view line, std::string_view name) { return platform::startsWithNoCase(line, name); }

std::size_t find(std::string_view text, std::string_view name, std::size_t from) {
  std::size_t pos = from;
  while (pos < text.size()) {
    // A match counts only at offset 0 or just after '\n', so a from that lands in the middle of a
    // line skips that line.
    if ((pos == 0 || text[pos - 1] == '\n') && startsWith(text.substr(pos), name)) return pos;
    std::size_t next = text.find('\n', pos);
    if (next == std::string_view::npos) break;
    pos = next + 1;
  }
  return std::string_view::npos;
}

std::string lineFrom(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return {};
  std::size_t end = text.find('\n', pos);
  std::string_view line = text.substr(pos, end == std::string_view::npos ? text.npos : end - pos);
  // Drops the '\r' of a "\r\n" ending.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

std::int64_t parseDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // No digit after the blanks gives -1, as with "" or "abc".
  if (i == text.size() || text[i] < '0' || text[i] > '9') return -1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int d = text[i] - '0';
    // Checked before multiplying, so a value just above INT64_MAX returns -1 instead of wrapping.
    if (value > (std::numeric_limits<std::int64_t>::max() - d) / 10) return -1;
    value = value * 10 + d;
  }
  return value;
}

}  // namespace HeaderText
