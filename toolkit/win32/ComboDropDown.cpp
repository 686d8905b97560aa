/*
 * Opens a combo's item list as a topmost popup. The list model is laid out at 100 % and painted
 * scaled to the owner's display scale. open registers the window class once, places the popup
 * within the monitor's work area, creates it with this object as the creation parameter, and takes
 * mouse capture. wndProc routes messages to handle, which turns mouse, wheel and key input into
 * calls on the DropDownList. Choosing an item closes the popup before telling the combo. Escape, a
 * click outside the client area, or a loss of capture also closes it.
 */
#include "toolkit/win32/ComboDropDown.h"

#include "toolkit/win32/GdiplusHeaders.h"
#include <windowsx.h>

#include "toolkit/Combo.h"
#include "toolkit/ListLabelElement.h"
#include "toolkit/PaintManager.h"
#include "toolkit/win32/GdiplusCanvas.h"
#include "toolkit/win32/Win32Host.h"

namespace ui {

namespace {
constexpr wchar_t kClass[] = L"ToolkitComboDropDown";
constexpr int kItemHeight = 28;
}  // namespace

std::unique_ptr<ComboDropDown> ComboDropDown::open(Win32Host& host, HWND owner, Combo& combo, int scale) {
  // With no owner or no items, nothing is created and the caller gets nullptr.
  if (!owner || combo.count() == 0) return nullptr;
  WNDCLASSEXW wc{};
  // The class is registered only on the first open; later calls find it already registered.
  if (!GetClassInfoExW(host.instance(), kClass, &wc)) {
    wc.cbSize = sizeof wc;
    wc.style = CS_DROPSHADOW;
    wc.lpfnWndProc = &ComboDropDown::wndProc;
    wc.hInstance = host.instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
  }
  std::unique_ptr<ComboDropDown> d(new ComboDropDown(host, combo));
  // Scales below 100 are raised to 100, which also keeps logical() from dividing by zero.
  d->scale_ = std::max(100, scale);
  // Converts logical values to physical pixels; at 150 %, 28 becomes 42.
  auto px = [&](int v) { return MulDiv(v, d->scale_, 100); };
  Size box = combo.dropBoxSize();
  // A dropBoxSize width of 0 or less means the list is as wide as the combo.
  d->width_ = box.cx > 0 ? box.cx : combo.pos().width();
  std::vector<std::string> texts;
  for (int i = 0; i < combo.count(); ++i) texts.push_back(combo.item(i)->text());
  // The list's room on the screen, in physical pixels, decides how many rows show.
  Rect r = combo.pos();
  POINT topLeft{px(r.left), px(r.top)}, bottomRight{px(r.right), px(r.bottom)};
  ClientToScreen(owner, &topLeft);
  ClientToScreen(owner, &bottomRight);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& wa = monitor.rcWork;
  // The height is dropBoxSize's, or 150, capped at the rows' total height: 3 items give 84, and 10
  // items give min(150, 280) = 150.
  int wanted = std::min(box.cy > 0 ? box.cy : 150, combo.count() * kItemHeight);
  // The 2 extra pixels in each direction make room for the WS_BORDER frame.
  Rect placed = DropDownList::place({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y},
                                    {px(d->width_) + 2, px(wanted) + 2}, {wa.left, wa.top, wa.right, wa.bottom});
  // The placed height, minus the border, is turned back to logical pixels and becomes the list's
  // view height; it is clamped at 0.
  d->list_.emplace(std::move(texts), kItemHeight, d->logical(std::max(0, placed.height() - 2)), combo.currentSel());
  // Passing d.get() lets WM_NCCREATE attach this object to the window. The height comes from the
  // list's own view height plus the border.
  d->hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClass, L"", WS_POPUP | WS_BORDER, placed.left,
                             placed.top, placed.width(), px(d->list_->viewHeight()) + 2, owner, nullptr,
                             host.instance(), d.get());
  // On failure d is freed; its destructor's close finds no window and returns.
  if (!d->hwnd_) return nullptr;
  // SW_SHOWNA shows the popup without activating it, so the owner keeps the keyboard and passes
  // keys on.
  ShowWindow(d->hwnd_, SW_SHOWNA);
  // Capture makes clicks outside the popup arrive here, where handle closes the list.
  SetCapture(d->hwnd_);
  return d;
}

ComboDropDown::~ComboDropDown() { close(); }

void ComboDropDown::close() {
  // Repeated calls return here; the destructor relies on this.
  if (!hwnd_) return;
  HWND hwnd = hwnd_;
  hwnd_ = nullptr;
  // hwnd_ and the stored pointer are cleared before ReleaseCapture and DestroyWindow. Messages
  // those calls send, such as WM_CAPTURECHANGED, then go to DefWindowProcW instead of re-entering
  // handle.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  if (GetCapture() == hwnd) ReleaseCapture();
  DestroyWindow(hwnd);
}

LRESULT CALLBACK ComboDropDown::wndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages that come before WM_NCCREATE find no pointer and fall to DefWindowProcW.
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<ComboDropDown*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<ComboDropDown*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || !self->hwnd_) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return self->handle(msg, wParam, lParam);
}

void ComboDropDown::choose(int index) {
  Combo& combo = combo_;
  close();  // before the notification: its handler may rebuild the page
  // A negative index only closes the list.
  if (index >= 0) combo.chooseItem(index);
}

bool ComboDropDown::key(WPARAM virtualKey) {
  if (!hwnd_) return false;
  using K = DropDownList::Key;
  switch (virtualKey) {
    case VK_UP: list_->key(K::Up); break;
    case VK_DOWN: list_->key(K::Down); break;
    case VK_PRIOR: list_->key(K::PageUp); break;
    case VK_NEXT: list_->key(K::PageDown); break;
    case VK_HOME: list_->key(K::Home); break;
    case VK_END: list_->key(K::End); break;
    case VK_RETURN: choose(list_->hot()); return true;
    case VK_ESCAPE: close(); return true;
    // Navigation keys leave the switch and repaint below; Enter, Escape and Space return before
    // that.
    case VK_SPACE: return true;  // would activate the combo behind the list again
    default: return false;
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
  return true;
}

bool ComboDropDown::character(wchar_t c) {
  // Control characters and space are not used. A letter that typeLetter does not take goes back to
  // the owner.
  if (!hwnd_ || c <= L' ' || !list_->typeLetter(static_cast<char32_t>(c))) return false;
  InvalidateRect(hwnd_, nullptr, FALSE);
  return true;
}

LRESULT ComboDropDown::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Returning 1 skips erasing, since paint covers the whole client area from its buffer.
      return 1;
    case WM_MOUSEMOVE: {
      // Mouse coordinates are physical; at 150 %, x = 42 becomes 28.
      int x = logical(GET_X_LPARAM(lParam)), y = logical(GET_Y_LPARAM(lParam));
      if (dragging_) list_->scrollToTrack(y);
      else if (!(list_->hasScrollBar() && x >= width_ - DropDownList::kScrollBarWidth)) {
        int i = list_->itemAt(y);
        if (i != list_->hot() && i >= 0) list_->setHot(i);
      }
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // Each wheel message scrolls 3 rows (84 logical px), backwards for a positive delta and
      // forwards otherwise.
      list_->scrollBy(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -kItemHeight * 3 : kItemHeight * 3);
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT client;
      GetClientRect(hwnd_, &client);
      // Under capture, a click outside the popup arrives with coordinates outside the client rect.
      // It closes the list without choosing anything.
      if (!PtInRect(&client, pt)) {
        close();
        return 0;
      }
      if (list_->hasScrollBar() && logical(pt.x) >= width_ - DropDownList::kScrollBarWidth) {
        dragging_ = true;
        list_->scrollToTrack(logical(pt.y));
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
      }
      choose(list_->itemAt(logical(pt.y)));
      return 0;
    }
    case WM_LBUTTONUP:
      dragging_ = false;
      return 0;
    case WM_KEYDOWN:
      key(wParam);
      return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window gaining capture; losing capture to any other window closes the list.
      if (reinterpret_cast<HWND>(lParam) != hwnd_) close();
      return 0;
    default:
      return DefWindowProcW(hwnd_, msg, wParam, lParam);
  }
}

void ComboDropDown::paint(HDC dc) {
  const int height = list_->viewHeight();
  // The buffer is in physical pixels. The scale transform lets everything below draw in logical
  // units.
  Gdiplus::Bitmap buffer(MulDiv(width_, scale_, 100), MulDiv(height, scale_, 100), PixelFormat32bppPARGB);
  {
    Gdiplus::Graphics g(&buffer);
    if (scale_ != 100) g.ScaleTransform(scale_ / 100.0f, scale_ / 100.0f);
    GdiplusCanvas canvas(g, host_.fonts(), Gdiplus::TextRenderingHintAntiAliasGridFit);
    const ComboItemLook& look = combo_.itemLook();
    canvas.fillRect({0, 0, width_, height}, look.bkColor);
    const int rowWidth = list_->hasScrollBar() ? width_ - DropDownList::kScrollBarWidth : width_;
    const int scroll = list_->scroll(), hot = list_->hot();
    const FontTable& fonts = combo_.manager() ? combo_.manager()->fonts() : PaintManager::emptyFonts();
    for (int i = 0; i < combo_.count(); ++i) {
      // Row i starts at i * 28 minus the scroll; with i = 3 and scroll 40, it spans 44 to 72.
      Rect row{0, i * kItemHeight - scroll, rowWidth, (i + 1) * kItemHeight - scroll};
      if (row.bottom <= 0 || row.top >= height) continue;
      bool selected = i == combo_.currentSel();
      // The selected row's colours take precedence over the hot row's.
      if (selected) canvas.fillRect(row, look.selectedBkColor);
      else if (i == hot) canvas.fillRect(row, look.hotBkColor);
      ListLabelElement* item = combo_.item(i);
      TextStyle style;
      style.align = look.align;
      style.endEllipsis = true;
      Rect box = row.deflate(look.textPadding);
      TextLayout layout(RichText::plain(item->text()), fonts, fonts.byId(look.font), canvas, box.width(), style);
      layout.placeIn(box);
      Color c = selected ? look.selectedTextColor : i == hot ? look.hotTextColor : look.textColor;
      for (const auto& p : layout.pieces()) canvas.drawString({p.box.left, p.box.top}, p.text, p.font, c, false, p.rightToLeft());
    }
    // The scroll bar track and thumb fill the strip right of the rows.
    if (list_->hasScrollBar()) {
      canvas.fillRect({rowWidth, 0, width_, height}, 0xFFF0F0F0);
      canvas.fillRoundRect(list_->thumb(width_).deflate({2, 0, 2, 0}), {3, 3}, 0xFFC1C1C1);
    }
  }
  Gdiplus::Graphics screen(dc);
  screen.DrawImage(&buffer, 0, 0);
}

}  // namespace ui
