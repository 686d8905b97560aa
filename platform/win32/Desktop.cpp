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

bool showSystemMessageBox(const std::string& title, const std::string& text) {
  return MessageBoxW(nullptr, win32::widen(text).c_str(), win32::widen(title).c_str(), MB_OK) != 0;
}

bool comInitialize() { return SUCCEEDED(CoInitialize(nullptr)); }

void comUninitialize() { CoUninitialize(); }

void openDebugConsole() {
  if (!AllocConsole()) return;
  FILE* out = nullptr;
  freopen_s(&out, "conout$", "w", stdout);
}

}  // namespace platform
