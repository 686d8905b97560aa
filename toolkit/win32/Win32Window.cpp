/*
 * Win32Window ties one HWND to a WindowBase. create registers the class once, measures the screen
 * DPI into scale_, and creates the window hidden; WM_NCCREATE then binds the HWND to the object
 * through GWLP_USERDATA. wndProc sends each bound message to handle, which offers most of them to
 * the WindowBase first and turns the rest into PaintManager calls in logical units (physical
 * pixels divided by scale_). All painting goes through render: either into a back buffer drawn in
 * WM_PAINT, or, once layoutLoaded makes a transparent layout layered, into a DIB pushed with
 * UpdateLayeredWindow, with repaints merged into one posted message.
 */
#include "toolkit/win32/Win32Window.h"

#include <commctrl.h>
#include <windowsx.h>

#include "platform/win32/WinText.h"
#include "toolkit/Combo.h"
#include "toolkit/Edit.h"
#include "toolkit/Text.h"
#include "toolkit/WindowBase.h"
#include "toolkit/win32/ComboDropDown.h"
#include "toolkit/win32/GdiplusCanvas.h"
#include "toolkit/win32/NativeEditor.h"
#include "toolkit/win32/Win32Host.h"

namespace ui {

namespace {

// Repaints of layered windows are collected into one posted message.
UINT repaintMessage() {
  // The function-local static registers the name once per process, and RegisterWindowMessageW
  // gives the same id for the same string, so handle can compare each incoming message against it.
  static UINT msg = RegisterWindowMessageW(L"ToolkitLayeredRepaint");
  return msg;
}

// A class already registered for this instance is reused as it is, so every window of one class
// name shares the first registration; false comes only from a failed RegisterClassExW. CS_DBLCLKS
// is what makes WM_LBUTTONDBLCLK arrive, and handle treats that message as another press.
bool registerClass(HINSTANCE instance, const std::wstring& name, WNDPROC proc) {
  WNDCLASSEXW wc{};
  if (GetClassInfoExW(instance, name.c_str(), &wc)) return true;
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name.c_str();
  return RegisterClassExW(&wc) != 0;
}

// Controls that take clicks; elsewhere a press in the caption area drags the window.
bool takesClicks(Control* c) {
  // Buttons, combos and edits always take clicks; a Text only when it has at least one link, so a
  // plain label in the caption band still drags the window.
  if (!c) return false;
  if (c->getInterface("Button") || c->getInterface("Combo") || c->getInterface("Edit")) return true;
  if (auto* text = static_cast<Text*>(c->getInterface("Text"))) return text->linkCount() > 0;
  return false;
}

}  // namespace

Win32Window::Win32Window(Win32Host& host, WindowBase& window) : host_(host), window_(window) {}

std::unique_ptr<Win32Window> Win32Window::create(Win32Host& host, WindowBase& window, NativeWindow* owner,
                                                 const std::string& className, const std::string& title,
                                                 WindowStyle style, const Rect& bounds) {
  std::wstring cls = platform::win32::widen(className);
  if (!registerClass(host.instance(), cls, &Win32Window::wndProc)) return nullptr;
  // The object has to exist before the HWND, because w.get() is the create parameter that wndProc
  // stores during WM_NCCREATE.
  std::unique_ptr<Win32Window> w(new Win32Window(host, window));
  HDC screen = GetDC(nullptr);
  // Scale in percent from the screen's horizontal DPI against 96, never below 100: 144 DPI gives
  // MulDiv(144, 100, 96) = 150, and 120 DPI gives 125.
  w->scale_ = std::max(100, MulDiv(GetDeviceCaps(screen, LOGPIXELSX), 100, 96));
  ReleaseDC(nullptr, screen);
  HWND parent = owner ? static_cast<HWND>(owner->handle()) : nullptr;
  // A zero style falls back to a captionless popup with a system menu and a minimize box.
  DWORD ws = style.style ? style.style : (WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX);
  ws &= ~WS_VISIBLE;  // shown when the window says so, after its layout is in place
  // The position is passed unchanged while only the size is converted, so left and top are screen
  // pixels: a width of 400 at scale 150 creates a window 600 pixels wide.
  HWND hwnd = CreateWindowExW(style.exStyle, cls.c_str(), platform::win32::widen(title).c_str(), ws,
                              bounds.left, bounds.top, w->toPhysical(bounds.width()),
                              w->toPhysical(bounds.height()), parent, nullptr,
                              host.instance(), w.get());
  if (!hwnd) return nullptr;
  return w;
}

Win32Window::~Win32Window() {
  // The drop-down and the editor are released first, so they are torn down while their parent HWND
  // still exists.
  editor_.reset();
  dropDown_.reset();
  destroy();
}

LRESULT CALLBACK Win32Window::wndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE is the first message that carries the create parameter. Messages that arrive
  // before it find no object and go straight to DefWindowProcW.
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // Clearing the binding and hwnd_ here makes every hwnd_ check treat the window as gone, even
  // when the system destroys it without destroy() being called.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  return self->handle(msg, wParam, lParam);
}

LRESULT Win32Window::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  PaintManager& pm = window_.paintManager();
  // Clearing repaintPosted_ before painting lets an invalidate made during the paint post the next
  // repaint.
  if (msg == repaintMessage()) {
    repaintPosted_ = false;
    updateLayered();
    return 0;
  }
  // The window sees every message first, as on the headless backend (its own destruction comes
  // from the core, not from here).
  if (msg != WM_DESTROY && msg != WM_NCDESTROY) {
    bool handled = false;
    LRESULT r = window_.dispatch(msg, wParam, lParam, handled);
    // The handler may have destroyed the HWND; a null hwnd_ ends the handling here so nothing
    // below touches the dead window.
    if (handled || !hwnd_) return r;
  }
  switch (msg) {
    // Returning 0 makes the client area cover the whole window rectangle, so no system frame is
    // drawn.
    case WM_NCCALCSIZE:
      return 0;  // the layout draws the whole window, frame and caption included
    case WM_NCACTIVATE:
      return TRUE;
    case WM_NCPAINT:
      return 0;
    case WM_NCHITTEST:
      return hitTest(lParam);
    // Claiming the background as erased avoids a blank fill before the back buffer is drawn.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      // A layered window ignores the paint DC, but BeginPaint and EndPaint still validate the
      // region, so WM_PAINT does not repeat.
      if (layered_) updateLayered();
      else paintClient(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_SIZE:
      // WM_SIZE reports physical pixels: 600 by 300 at scale 150 becomes a logical client of 400
      // by 200.
      pm.setClientSize({toLogical(LOWORD(lParam)), toLogical(HIWORD(lParam))});
      invalidate({});
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && setHandCursor()) return TRUE;
      break;
    case WM_MOUSEMOVE:
      // Leave tracking is armed once per entry of the pointer; WM_MOUSELEAVE disarms it, and the
      // next move arms it again.
      if (!trackingMouse_) {
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd_, 0};
        trackingMouse_ = TrackMouseEvent(&tme);
      }
      pm.mouseMove({toLogical(GET_X_LPARAM(lParam)), toLogical(GET_Y_LPARAM(lParam))});
      updateTooltip();
      return 0;
    case WM_MOUSELEAVE:
      trackingMouse_ = false;
      pm.mouseLeave();
      updateTooltip();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Capture keeps moves and the button-up arriving when the pointer leaves the window during a
      // press.
      SetCapture(hwnd_);
      pm.mouseDown({toLogical(GET_X_LPARAM(lParam)), toLogical(GET_Y_LPARAM(lParam))});
      return 0;
    case WM_MOUSEWHEEL: {
      // Wheel messages carry screen coordinates; a wheel that no control takes falls through to
      // DefWindowProcW.
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // screen coordinates
      ScreenToClient(hwnd_, &pt);
      if (pm.mouseWheel({toLogical(pt.x), toLogical(pt.y)}, GET_WHEEL_DELTA_WPARAM(wParam))) return 0;
      break;
    }
    case WM_LBUTTONUP:
      ReleaseCapture();
      pm.mouseUp({toLogical(GET_X_LPARAM(lParam)), toLogical(GET_Y_LPARAM(lParam))});
      return 0;
    case WM_KEYDOWN:
      // An open drop-down gets keys first. Shift held sets the high bit of GetKeyState, which
      // makes it negative, so Tab then moves focus backwards.
      if (dropDown_ && dropDown_->isOpen() && dropDown_->key(wParam)) return 0;
      if (wParam == VK_TAB) {
        pm.focusNext(GetKeyState(VK_SHIFT) < 0);
        return 0;
      }
      if (wParam == VK_RETURN || wParam == VK_SPACE) {
        pm.activateFocused();
        return 0;
      }
      break;
    case WM_CHAR:
      if (dropDown_ && dropDown_->isOpen() && dropDown_->character(static_cast<wchar_t>(wParam))) return 0;
      break;
    case WM_DESTROY:
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

// The caption band is the layout's caption rect with its right value taken as an inset from the
// client's right edge: caption {0,0,100,30} in a 500-wide client tests {0,0,400,30}. The layout is
// brought up to date first, so findAt sees current positions.
LRESULT Win32Window::hitTest(LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(hwnd_, &pt);
  pt = {toLogical(pt.x), toLogical(pt.y)};
  PaintManager& pm = window_.paintManager();
  const Rect& c = pm.window().caption;
  Size client = pm.clientSize();
  Rect caption{c.left, c.top, client.cx - c.right, c.bottom};
  if (caption.contains({pt.x, pt.y})) {
    pm.updateLayout();
    Control* hit = pm.root() ? pm.root()->findAt({pt.x, pt.y}) : nullptr;
    if (!takesClicks(hit)) return HTCAPTION;
  }
  return HTCLIENT;
}

// Only used for the client area; other areas and other controls keep the cursor DefWindowProcW
// sets.
bool Win32Window::setHandCursor() {
  Control* hot = window_.paintManager().hotControl();
  if (!hot || hot->cursor() != "hand") return false;
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return true;
}

void Win32Window::updateTooltip() {
  Control* hot = window_.paintManager().hotControl();
  // Nothing happens until the hot control changes. The tooltip window is created lazily, on the
  // first hot control that has a tip, with one tool (id 1) that subclasses this window so it sees
  // the mouse.
  if (hot == tooltipOwner_) return;
  tooltipOwner_ = hot;
  if (!tooltip_) {
    if (!hot || hot->tooltip().empty()) return;
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               host_.instance(), nullptr);
    if (!tooltip_) return;
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = 1;
    ti.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = hwnd_;
  ti.uId = 1;
  std::wstring text = hot ? platform::win32::widen(hot->tooltip()) : std::wstring();
  if (hot && !text.empty()) {
    Rect r = hot->pos();
    // The tool rectangle follows the hot control, converted to physical pixels.
    ti.rect = {toPhysical(r.left), toPhysical(r.top), toPhysical(r.right), toPhysical(r.bottom)};
  }
  // An empty rectangle keeps the tip away where the control has none.
  SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
  // The text pointer only needs to stay valid for the SendMessageW call that follows.
  ti.lpszText = text.data();
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void Win32Window::layoutLoaded() {
  const WindowAttributes& a = window_.paintManager().window();
  // Layering is only ever turned on, never off, and updateLayered does the painting from then on.
  if (a.bkTrans && !layered_) {
    layered_ = true;
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_LAYERED);
  }
  if (a.showShadow)
    SetClassLongPtrW(hwnd_, GCL_STYLE, GetClassLongPtrW(hwnd_, GCL_STYLE) | CS_DROPSHADOW);
}

void Win32Window::render(Gdiplus::Bitmap& target) {
  Gdiplus::Graphics g(&target);
  const WindowAttributes& a = window_.paintManager().window();
  // Layered windows start fully transparent, others opaque white.
  g.Clear(layered_ ? Gdiplus::Color(0, 0, 0, 0) : Gdiplus::Color(255, 255, 255, 255));
  // ClearType needs an opaque background; transparent windows get grey-scale smoothing.
  int hint = a.gdiplusText && !layered_ && a.textRenderingHint ? a.textRenderingHint
                                                               : Gdiplus::TextRenderingHintAntiAliasGridFit;
  // The whole layout is drawn in logical units and scaled: scale 150 multiplies every coordinate
  // by 1.5.
  if (scale_ != 100) g.ScaleTransform(scale_ / 100.0f, scale_ / 100.0f);
  GdiplusCanvas canvas(g, host_.fonts(), hint);
  window_.paintManager().paint(canvas);
}

Size Win32Window::physicalClientSize() const {
  RECT r{};
  if (hwnd_) GetClientRect(hwnd_, &r);
  return {r.right - r.left, r.bottom - r.top};
}

void Win32Window::paintClient(HDC dc) {
  Size size = physicalClientSize();
  if (size.cx <= 0 || size.cy <= 0) return;
  // The frame is rendered off screen and drawn in one operation, so a half-painted frame never
  // shows.
  Gdiplus::Bitmap buffer(size.cx, size.cy, PixelFormat32bppPARGB);
  render(buffer);
  Gdiplus::Graphics screen(dc);
  screen.DrawImage(&buffer, 0, 0);
}

void Win32Window::updateLayered() {
  Size size = physicalClientSize();
  if (!hwnd_ || size.cx <= 0 || size.cy <= 0) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = size.cx;
  // A negative height makes the DIB top-down, so its rows match a GDI+ bitmap with a stride of
  // width times 4 starting at the first row.
  bi.bmiHeader.biHeight = -size.cy;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib && bits) {
    HGDIOBJ old = SelectObject(memory, dib);
    {
      Gdiplus::Bitmap target(size.cx, size.cy, size.cx * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits));
      render(target);
    }
    RECT wr;
    GetWindowRect(hwnd_, &wr);
    // The destination is the window's own screen position, so the update repaints it without
    // moving it.
    POINT dst{wr.left, wr.top}, src{0, 0};
    SIZE sz{size.cx, size.cy};
    // AC_SRC_ALPHA blends with the per-pixel alpha, which expects the premultiplied pixels that
    // the PARGB format provides.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(hwnd_, screen, &dst, &sz, memory, &src, 0, &blend, ULW_ALPHA);
    SelectObject(memory, old);
  }
  if (dib) DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

Rect Win32Window::bounds() const {
  RECT r{};
  if (hwnd_) GetWindowRect(hwnd_, &r);
  // Left and top stay physical screen coordinates while width and height become logical, mirroring
  // setBounds: 600 pixels wide at 100,50 with scale 150 gives {100,50,500,...}.
  return {r.left, r.top, r.left + toLogical(r.right - r.left), r.top + toLogical(r.bottom - r.top)};
}

void Win32Window::setBounds(const Rect& r) {
  if (hwnd_)
    SetWindowPos(hwnd_, nullptr, r.left, r.top, toPhysical(r.width()), toPhysical(r.height()),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::show(bool show, bool activate) {
  if (!hwnd_) return;
  // A minimized window is restored even when activation is not asked for.
  int how = !show ? SW_HIDE : IsIconic(hwnd_) ? SW_RESTORE : activate ? SW_SHOW : SW_SHOWNA;
  ShowWindow(hwnd_, how);
  if (show) invalidate({});
}

bool Win32Window::isShown() const { return hwnd_ && IsWindowVisible(hwnd_); }

void Win32Window::centre() {
  if (!hwnd_) return;
  RECT area;
  HWND owner = GetWindow(hwnd_, GW_OWNER);
  // Centres over the owner when it is visible and not minimized, otherwise in the work area; the
  // size stays the same.
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
  else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT b;
  GetWindowRect(hwnd_, &b);
  int x = area.left + (area.right - area.left - (b.right - b.left)) / 2;
  int y = area.top + (area.bottom - area.top - (b.bottom - b.top)) / 2;
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::minimize() {
  if (hwnd_) ShowWindow(hwnd_, SW_MINIMIZE);
}

void Win32Window::enable(bool enable) {
  if (hwnd_) EnableWindow(hwnd_, enable);
}

bool Win32Window::isEnabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }

void Win32Window::setIcon(int resourceId) {
  if (!hwnd_) return;
  HINSTANCE instance = host_.instance() ? host_.instance() : GetModuleHandleW(nullptr);
  auto load = [&](int cx, int cy) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(resourceId), IMAGE_ICON,
                                         GetSystemMetrics(cx), GetSystemMetrics(cy), LR_DEFAULTCOLOR));
  };
  // The window does not own the icons it is given: the ones it no longer shows are freed here.
  if (HICON big = load(SM_CXICON, SM_CYICON)) {
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    // Each old icon is destroyed only after its replacement is set, and a failed load leaves the
    // old icon in place.
    if (bigIcon_) DestroyIcon(bigIcon_);
    bigIcon_ = big;
  }
  if (HICON little = load(SM_CXSMICON, SM_CYSMICON)) {
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(little));
    if (smallIcon_) DestroyIcon(smallIcon_);
    smallIcon_ = little;
  }
}

void Win32Window::invalidate(const Rect&) {
  if (!hwnd_) return;
  // The rectangle is ignored: the whole window is repainted. A layered window has at most one
  // repaint message pending; a failed post leaves the flag false, so the next invalidate tries
  // again.
  if (!layered_) {
    InvalidateRect(hwnd_, nullptr, FALSE);
    return;
  }
  if (!repaintPosted_) repaintPosted_ = PostMessageW(hwnd_, repaintMessage(), 0, 0);
}

bool Win32Window::post(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  return hwnd_ && PostMessageW(hwnd_, msg, wParam, lParam);
}

void Win32Window::destroy() {
  if (tooltip_) DestroyWindow(tooltip_);
  tooltip_ = nullptr;
  if (!hwnd_) return;
  HWND hwnd = hwnd_;
  // Unbinding first sends the messages DestroyWindow generates to DefWindowProcW rather than to
  // handle.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  hwnd_ = nullptr;
  DestroyWindow(hwnd);
  for (HICON* icon : {&bigIcon_, &smallIcon_}) {
    if (*icon) DestroyIcon(*icon);
    *icon = nullptr;
  }
}

void Win32Window::openDropDown(Combo& combo) {
  // Replaces any earlier drop-down, and passes the scale so its pixels match this window's.
  dropDown_ = ComboDropDown::open(host_, hwnd_, combo, scale_);
}

void Win32Window::openEditor(Edit& edit) {
  editor_ = NativeEditor::open(host_, hwnd_, edit, scale_);
}

}  // namespace ui
