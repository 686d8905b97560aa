#pragma once
// Lookups in raw HTTP header text. Header names are matched without regard to letter case
// (HTTP/2 and many servers send them in lower case), and only at the start of a line, so that
// "Content-Location:" is never taken for "Location:".
#include <cstdint>
#include <string>
#include <string_view>

namespace HeaderText {

// Offset of the first line of text that starts with name (case-insensitive), or npos.
std::size_t find(std::string_view text, std::string_view name, std::size_t from = 0);
// The rest of the line from offset pos, up to (not including) "\r\n" or "\n".
std::string lineFrom(std::string_view text, std::size_t pos);
// Whether line starts with name, case-insensitive.
bool startsWith(std::string_view line, std::string_view name);
// Leading blanks skipped, decimal digits read up to the first other character; -1 for none or
// for a value that does not fit.
std::int64_t parseDecimal(std::string_view text);

}  // namespace HeaderText
