#pragma once
// Tests for names and texts that come from a remote reply before they reach a path, a registry
// key or a command line. Each answers false for anything it does not positively accept.
#include <string_view>

namespace FuntionImpl {

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values past
// U+10FFFF.
bool IsValidUtf8(std::string_view text);
// 1 to 32 of [0-9A-Za-z._-], without "..".
bool IsSafeVersionText(std::string_view text);
// A product name: well-formed UTF-8 of at most maxUtf16Units UTF-16 code units, without path
// separators, quotes, ':' or control characters. An empty name passes.
bool IsSafeProductName(std::string_view text, std::size_t maxUtf16Units);
// A file name that stays in the folder it is put in: not empty, at most 255 bytes of
// well-formed UTF-8, neither "." nor "..", and without "..", separators, ':', quotes or control
// characters.
bool IsBareFileName(std::string_view text);

}  // namespace FuntionImpl
