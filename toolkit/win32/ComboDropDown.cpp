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
  if (!owner || combo.count() == 0) return nullptr;
  WNDCLASSEXW wc{};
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
  d->scale_ = std::max(100, scale);
  Rect r = combo.pos();
  POINT origin{MulDiv(r.left, d->scale_, 100), MulDiv(r.bottom, d->scale_, 100)};
  ClientToScreen(owner, &origin);
  Size box = combo.dropBoxSize();
  d->width_ = box.cx > 0 ? box.cx : r.width();
  d->height_ = std::min(box.cy > 0 ? box.cy : 150, combo.count() * kItemHeight);
  d->hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClass, L"", WS_POPUP | WS_BORDER,
                             origin.x, origin.y, MulDiv(d->width_, d->scale_, 100) + 2,
                             MulDiv(d->height_, d->scale_, 100) + 2, owner, nullptr,
                             host.instance(), d.get());
  if (!d->hwnd_) return nullptr;
  // Start with the chosen item in view.
  d->scroll_ = std::clamp(combo.currentSel() * kItemHeight - d->height_ / 2, 0,
                          std::max(0, combo.count() * kItemHeight - d->height_));
  ShowWindow(d->hwnd_, SW_SHOWNA);
  SetCapture(d->hwnd_);
  return d;
}

ComboDropDown::~ComboDropDown() { close(); }

void ComboDropDown::close() {
  if (!hwnd_) return;
  HWND hwnd = hwnd_;
  hwnd_ = nullptr;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  if (GetCapture() == hwnd) ReleaseCapture();
  DestroyWindow(hwnd);
}

LRESULT CALLBACK ComboDropDown::wndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<ComboDropDown*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<ComboDropDown*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || !self->hwnd_) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return self->handle(msg, wParam, lParam);
}

int ComboDropDown::itemAt(int y) const {
  if (y < 0 || y >= height_) return -1;
  int i = (y + scroll_) / kItemHeight;
  return i < combo_.count() ? i : -1;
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
      return 1;
    case WM_MOUSEMOVE: {
      int i = itemAt(MulDiv(GET_Y_LPARAM(lParam), 100, scale_));
      if (i != hot_) { hot_ = i; InvalidateRect(hwnd_, nullptr, FALSE); }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      int delta = GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -kItemHeight * 3 : kItemHeight * 3;
      scroll_ = std::clamp(scroll_ + delta, 0, std::max(0, combo_.count() * kItemHeight - height_));
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT client;
      GetClientRect(hwnd_, &client);
      int i = PtInRect(&client, pt) ? itemAt(MulDiv(pt.y, 100, scale_)) : -1;
      Combo& combo = combo_;
      close();  // before the notification: its handler may rebuild the page
      if (i >= 0) combo.selectItem(i, true);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) close();
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd_) close();
      return 0;
    default:
      return DefWindowProcW(hwnd_, msg, wParam, lParam);
  }
}

void ComboDropDown::paint(HDC dc) {
  Gdiplus::Bitmap buffer(MulDiv(width_, scale_, 100), MulDiv(height_, scale_, 100), PixelFormat32bppPARGB);
  {
    Gdiplus::Graphics g(&buffer);
    if (scale_ != 100) g.ScaleTransform(scale_ / 100.0f, scale_ / 100.0f);
    GdiplusCanvas canvas(g, host_.fonts(), Gdiplus::TextRenderingHintAntiAliasGridFit);
    const ComboItemLook& look = combo_.itemLook();
    canvas.fillRect({0, 0, width_, height_}, look.bkColor);
    const FontTable& fonts = combo_.manager() ? combo_.manager()->fonts() : PaintManager::emptyFonts();
    for (int i = 0; i < combo_.count(); ++i) {
      Rect row{0, i * kItemHeight - scroll_, width_, (i + 1) * kItemHeight - scroll_};
      if (row.bottom <= 0 || row.top >= height_) continue;
      bool selected = i == combo_.currentSel();
      if (selected) canvas.fillRect(row, look.selectedBkColor);
      else if (i == hot_) canvas.fillRect(row, look.hotBkColor);
      ListLabelElement* item = combo_.item(i);
      TextStyle style;
      style.align = look.align;
      style.endEllipsis = true;
      Rect box = row.deflate(look.textPadding);
      TextLayout layout(RichText::plain(item->text()), fonts, fonts.byId(look.font), canvas, box.width(), style);
      layout.placeIn(box);
      Color c = selected ? look.selectedTextColor : i == hot_ ? look.hotTextColor : look.textColor;
      for (const auto& p : layout.pieces()) canvas.drawString({p.box.left, p.box.top}, p.text, p.font, c, false, p.rightToLeft());
    }
  }
  Gdiplus::Graphics screen(dc);
  screen.DrawImage(&buffer, 0, 0);
}

}  // namespace ui
