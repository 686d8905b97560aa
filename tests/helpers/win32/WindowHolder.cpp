// Test helper (Windows only): stands in for a running installer window. Registers the given
// window class, creates a window of it, writes a marker file, and pumps messages until killed.
//   window_holder <class name> <marker file>
#include <windows.h>

#include <string>

#include "platform/EntryPoint.h"
#include "platform/Files.h"
#include "platform/win32/WinText.h"

int installerMain(platform::ModuleHandle module, const std::string& commandLine) {
  auto space = commandLine.find(' ');
  if (space == std::string::npos) return 1;
  std::wstring className = platform::win32::widen(commandLine.substr(0, space));
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = static_cast<HINSTANCE>(module);
  wc.lpszClassName = className.c_str();
  if (!RegisterClassW(&wc)) return 2;
  HWND wnd = CreateWindowExW(0, className.c_str(), L"holder", WS_POPUP, 0, 0, 10, 10, nullptr,
                             nullptr, wc.hInstance, nullptr);
  if (!wnd) return 3;
  if (!platform::writeFileAtomic(commandLine.substr(space + 1), "held")) return 4;
  SetTimer(wnd, 1, 600000, nullptr);  // bounded life: ten minutes
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    DispatchMessageW(&msg);
  }
  return 0;
}
