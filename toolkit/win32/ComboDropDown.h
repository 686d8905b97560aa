#pragma once
// The drop-down list of a combo box: a popup under the box (above it when the screen ends)
// that holds the mouse until an item is chosen or the user clicks elsewhere, and takes the keys
// its owner window passes on while it is open.
#include <windows.h>

#include <memory>
#include <optional>

#include "toolkit/DropDownList.h"

namespace ui {

class Combo;
class Win32Host;

class ComboDropDown {
public:
  // scale: the owner's display scale in percent; the list is laid out at 100 % and drawn scaled.
  static std::unique_ptr<ComboDropDown> open(Win32Host& host, HWND owner, Combo& combo, int scale);
  ~ComboDropDown();
  ComboDropDown(const ComboDropDown&) = delete;
  ComboDropDown& operator=(const ComboDropDown&) = delete;

  bool isOpen() const { return hwnd_ != nullptr; }
  // A key or a typed character of the owner window; true when the list used it.
  bool key(WPARAM virtualKey);
  bool character(wchar_t c);

private:
  ComboDropDown(Win32Host& host, Combo& combo) : host_(host), combo_(combo) {}
  static LRESULT CALLBACK wndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void paint(HDC dc);
  void choose(int index);
  void close();
  int logical(int v) const { return MulDiv(v, 100, scale_); }

  Win32Host& host_;
  Combo& combo_;
  HWND hwnd_ = nullptr;
  std::optional<DropDownList> list_;
  bool dragging_ = false;
  int width_ = 0;
  int scale_ = 100;
};

}  // namespace ui
