#pragma once
// UTF-8 <-> UTF-16 at Win32 call sites (always CP_UTF8, never the ANSI code page).
#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace platform::win32
