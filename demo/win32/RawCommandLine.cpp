/*
 * Ignores argc and argv and returns the process's own command-line text as UTF-8, or an empty
 * string if none is returned.
 */
#include "../RawCommandLine.h"

#include <windows.h>

#include "platform/win32/WinText.h"

namespace demo {

std::string rawCommandLine(int, char**) {
  const wchar_t* text = GetCommandLineW();
  return text ? platform::win32::narrow(text) : std::string();
}

}  // namespace demo
