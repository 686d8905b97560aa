#include "../RawCommandLine.h"

#include <windows.h>

namespace demo {

std::string rawCommandLine(int, char**) {
  const wchar_t* text = GetCommandLineW();
  if (!text || !*text) return {};
  int wide = static_cast<int>(wcslen(text));
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, wide, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text, wide, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace demo
