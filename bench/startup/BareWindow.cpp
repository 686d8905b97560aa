// The floor of the start-up benchmark: the least a Win32 program does to put a frame on screen.
// One popup window of the installer's size, painted once with GDI (a filled background and one
// line of text, so that the frame is not a single colour), then a plain message loop. It links
// nothing of the project, so its start-up under Wine is Wine's own cost.
#include <windows.h>

namespace {

constexpr int kWidth = 650;  // the installer's main window after start
constexpr int kHeight = 371;
constexpr UINT_PTR kLifeTimer = 1;
constexpr UINT kLifeMs = 600000;  // a forgotten floor ends by itself after ten minutes

void paint(HWND wnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  RECT client;
  GetClientRect(wnd, &client);
  HBRUSH background = CreateSolidBrush(RGB(32, 96, 160));
  FillRect(dc, &client, background);
  DeleteObject(background);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  static const wchar_t kText[] = L"Start-up floor";
  TextOutW(dc, 24, 24, kText, static_cast<int>(sizeof kText / sizeof kText[0]) - 1);
  EndPaint(wnd, &ps);
}

LRESULT CALLBACK windowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint(wnd);
      return 0;
    case WM_TIMER:
    case WM_CLOSE:
      DestroyWindow(wnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(wnd, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = L"StartupFloorWindow";
  if (!RegisterClassW(&wc)) return 1;
  int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  HWND wnd = CreateWindowExW(0, wc.lpszClassName, L"Start-up Floor", WS_POPUP | WS_SYSMENU, x, y,
                             kWidth, kHeight, nullptr, nullptr, instance, nullptr);
  if (!wnd) return 2;
  SetTimer(wnd, kLifeTimer, kLifeMs, nullptr);
  ShowWindow(wnd, show);
  UpdateWindow(wnd);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
