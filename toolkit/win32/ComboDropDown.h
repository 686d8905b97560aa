#pragma once
// The drop-down list of a combo box: a popup under the box that holds the mouse until an item
// is chosen or the user clicks elsewhere.
#include <windows.h>

#include <memory>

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

private:
  ComboDropDown(Win32Host& host, Combo& combo) : host_(host), combo_(combo) {}
  static LRESULT CALLBACK wndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void paint(HDC dc);
  int itemAt(int y) const;
  void close();

  Win32Host& host_;
  Combo& combo_;
  HWND hwnd_ = nullptr;
  int hot_ = -1;
  int scroll_ = 0;
  int width_ = 0;
  int height_ = 0;
  int scale_ = 100;
};

}  // namespace ui
