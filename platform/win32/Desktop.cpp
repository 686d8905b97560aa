#include "../Desktop.h"

#include <objbase.h>
#include <windows.h>

#include <cstdio>

#include "WinText.h"

namespace platform {

bool switchToWindowOfClass(const std::string& className) {
  HWND wnd = FindWindowW(win32::widen(className).c_str(), nullptr);
  if (!wnd) return false;
  SwitchToThisWindow(wnd, TRUE);
  return true;
}

bool comInitialize() { return SUCCEEDED(CoInitialize(nullptr)); }

void comUninitialize() { CoUninitialize(); }

void openDebugConsole() {
  if (!AllocConsole()) return;
  FILE* out = nullptr;
  freopen_s(&out, "conout$", "w", stdout);
}

}  // namespace platform
