#pragma once
// One window of the toolkit on Windows: the HWND, its painting (a GDI+ back buffer, or a
// per-pixel-alpha layered window for transparent layouts), mouse input and caption dragging.
#include <windows.h>
#include "toolkit/win32/GdiplusHeaders.h"

#include <memory>
#include <string>

#include "toolkit/Host.h"

namespace ui {

class ComboDropDown;
class Control;
class NativeEditor;
class Win32Host;

class Win32Window : public NativeWindow {
public:
  static std::unique_ptr<Win32Window> create(Win32Host& host, WindowBase& window, NativeWindow* owner,
                                             const std::string& className, const std::string& title,
                                             WindowStyle style, const Rect& bounds);
  ~Win32Window() override;

  void* handle() const override { return hwnd_; }
  Rect bounds() const override;
  void setBounds(const Rect& r) override;
  void show(bool show, bool activate) override;
  bool isShown() const override;
  void centre() override;
  void minimize() override;
  void enable(bool enable) override;
  bool isEnabled() const override;
  void setIcon(int resourceId) override;
  void invalidate(const Rect& r) override;
  bool post(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;
  void destroy() override;
  void openDropDown(Combo& combo) override;
  void openEditor(Edit& edit) override;
  void layoutLoaded() override;

  // Paints the whole client area into a 32-bit bitmap of the physical client size.
  void render(Gdiplus::Bitmap& target);
  bool isLayered() const { return layered_; }
  // The display scale in percent: the layout is laid out at 100 % and drawn scaled, so a window
  // of a DPI-aware process keeps its proportions on a high-DPI screen.
  int scale() const { return scale_; }
  Size physicalClientSize() const;
  int toPhysical(int v) const { return MulDiv(v, scale_, 100); }
  int toLogical(int v) const { return MulDiv(v, 100, scale_); }

private:
  Win32Window(Win32Host& host, WindowBase& window);
  static LRESULT CALLBACK wndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT hitTest(LPARAM lParam);
  void paintClient(HDC dc);
  void updateLayered();
  bool setHandCursor();
  // Shows the hot control's tooltip (a native tooltip that follows the mouse over that control).
  void updateTooltip();

  Win32Host& host_;
  WindowBase& window_;
  HWND hwnd_ = nullptr;
  bool layered_ = false;
  int scale_ = 100;
  bool repaintPosted_ = false;
  bool trackingMouse_ = false;
  HWND tooltip_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  Control* tooltipOwner_ = nullptr;
  std::unique_ptr<ComboDropDown> dropDown_;
  std::unique_ptr<NativeEditor> editor_;
};

}  // namespace ui
