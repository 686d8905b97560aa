/*
 * Lays a popup EDIT window over an Edit control's text area and copies the result back. The
 * rectangle and font size are scaled from owner client units by the percent scale. The window is
 * subclassed so that Enter, Escape and loss of focus end the edit. finish is the single exit. It
 * keeps or drops the text, restores the original window procedure and destroys the window.
 * Destroying the NativeEditor while the box is open drops the text.
 */
#include "toolkit/win32/NativeEditor.h"

#include <string>

#include "platform/win32/WinText.h"
#include "toolkit/Edit.h"
#include "toolkit/PaintManager.h"
#include "toolkit/win32/Win32Host.h"

namespace ui {

std::unique_ptr<NativeEditor> NativeEditor::open(Win32Host& host, HWND owner, Edit& edit, int scale) {
  if (!owner) return nullptr;
  std::unique_ptr<NativeEditor> e(new NativeEditor(edit));
  Rect r = edit.pos().deflate(edit.textPadding());
  // Without a manager, the line height is taken as 16.
  int lineHeight = edit.manager() ? edit.manager()->metrics().lineHeight(edit.manager()->fonts().byId(edit.font())) : 16;
  // Centres one line vertically: a 30-high area with a 16-high line starts 7 lower, and a
  // too-small area starts at its top.
  int top = r.top + std::max(0, (r.height() - lineHeight) / 2);
  // Scales by percent: at 150, 10 becomes 15.
  auto px = [scale](int v) { return MulDiv(v, scale, 100); };
  POINT origin{px(r.left), px(top)};
  ClientToScreen(owner, &origin);
  e->hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"EDIT", platform::win32::widen(edit.text()).c_str(),
                             WS_POPUP | ES_AUTOHSCROLL, origin.x, origin.y, px(r.width()),
                             px(std::min(lineHeight + 2, r.height())), owner, nullptr, host.instance(), nullptr);
  // Returning here destroys e; its destructor finds hwnd_ null and does nothing.
  if (!e->hwnd_) return nullptr;
  // Binding the temporary FontSpec{} to a const reference keeps it alive for the rest of the
  // function.
  const FontSpec& request = edit.manager() ? edit.manager()->fonts().byId(edit.font()) : FontSpec{};
  // A negative height asks GDI for that character height in pixels.
  e->font_ = CreateFontW(-px(request.size), 0, 0, 0, request.weight, request.italic, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                         CLEARTYPE_QUALITY, 0, platform::win32::widen(request.face).c_str());
  SendMessageW(e->hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(e->font_), TRUE);
  SendMessageW(e->hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(edit.maxChars()), 0);
  // Set before subclassing, so editProc always finds its object.
  SetWindowLongPtrW(e->hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(e.get()));
  e->base_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(e->hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NativeEditor::editProc)));
  ShowWindow(e->hwnd_, SW_SHOW);
  SetFocus(e->hwnd_);
  SendMessageW(e->hwnd_, EM_SETSEL, 0, -1);
  return e;
}

NativeEditor::~NativeEditor() {
  finish(false);
  if (font_) DeleteObject(font_);
}

LRESULT CALLBACK NativeEditor::editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<NativeEditor*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  WNDPROC base = self->base_;
  // Enter keeps the text and Escape drops it. The key is not passed on to the control.
  if (msg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    self->finish(wParam == VK_RETURN);
    return 0;
  }
  if (msg == WM_KILLFOCUS) {
    // The control handles losing focus first, then the edit is committed.
    LRESULT r = CallWindowProcW(base, hwnd, msg, wParam, lParam);
    self->finish(true);
    return r;
  }
  return CallWindowProcW(base, hwnd, msg, wParam, lParam);
}

void NativeEditor::finish(bool keep) {
  if (!hwnd_) return;
  HWND hwnd = hwnd_;
  // Cleared first, so a second call, such as the WM_KILLFOCUS that destroying a focused window can
  // send, returns at once.
  hwnd_ = nullptr;
  if (keep) {
    int n = GetWindowTextLengthW(hwnd);
    // One extra unit for the terminator that GetWindowTextW writes.
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(n));
    edit_.commitText(platform::win32::narrow(text));
  }
  // Detached before DestroyWindow, so no later message reaches editProc for this object.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base_));
  DestroyWindow(hwnd);
}

}  // namespace ui
