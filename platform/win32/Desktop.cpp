/*
 * Thin wrappers over Windows shell and window calls: bringing a window forward, message boxes, COM
 * setup for the thread, a debug console, a blur effect looked up at run time, a folder picker and
 * immediate process exit.
 */
#include "../Desktop.h"

#include <objbase.h>
#include <windows.h>
#include <shlobj.h>

#include <cstdio>

#include "WinText.h"

namespace platform {

bool switchToWindowOfClass(const std::string& className) {
  // Matches on window class only, with any title; the first window found is activated.
  HWND wnd = FindWindowW(win32::widen(className).c_str(), nullptr);
  if (!wnd) return false;
  SwitchToThisWindow(wnd, TRUE);
  return true;
}

bool showSystemMessageBox(const std::string& title, const std::string& text) {
  return MessageBoxW(nullptr, win32::widen(text).c_str(), win32::widen(title).c_str(), MB_OK) != 0;
}

// S_FALSE, meaning COM was already initialized on this thread, also counts as success, and each
// success needs its own comUninitialize.
bool comInitialize() { return SUCCEEDED(CoInitialize(nullptr)); }

void comUninitialize() { CoUninitialize(); }

void openDebugConsole() {
  // Fails, leaving stdout alone, when the process already has a console; only stdout is
  // redirected.
  if (!AllocConsole()) return;
  FILE* out = nullptr;
  freopen_s(&out, "conout$", "w", stdout);
}

namespace {

struct AccentPolicy {
  int state;
  int flags;
  int gradientColor;
  int animationId;
};

struct CompositionAttributeData {
  int attribute;
  void* data;
  SIZE_T size;
};

using SetCompositionAttribute = BOOL(WINAPI*)(HWND, CompositionAttributeData*);

}  // namespace

bool setBlurBehind(void* window, bool on) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // Looked up by name at run time, so a system without the export gives false instead of a load
  // failure. The two structs must keep the layout that function reads.
  auto set = user32 ? reinterpret_cast<SetCompositionAttribute>(
                          reinterpret_cast<void*>(GetProcAddress(user32, "SetWindowCompositionAttribute")))
                    : nullptr;
  if (!set || !window) return false;
  AccentPolicy accent{on ? 3 : 5, 0, 0, 0};
  CompositionAttributeData data{19, &accent, sizeof accent};
  return set(static_cast<HWND>(window), &data) != FALSE;
}

std::optional<std::string> browseForFolder() {
  BROWSEINFOW info{};
  info.hwndOwner = GetForegroundWindow();
  info.ulFlags = 0x51;  // file-system folders only, edit box, new dialog style
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return std::nullopt;
  wchar_t path[MAX_PATH * 2] = {};
  const bool ok = SHGetPathFromIDListW(chosen, path) != FALSE;
  // The item list from the dialog is freed whether or not it maps to a file-system path; a
  // cancelled dialog gives no value.
  CoTaskMemFree(chosen);
  if (!ok) return std::nullopt;
  return win32::narrow(path);
}

// Never returns; destructors of locals on the calling stack do not run.
void endProcessNow(int code) { ExitProcess(static_cast<UINT>(code)); }

}  // namespace platform
