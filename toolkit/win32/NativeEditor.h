#pragma once
// A native edit box laid over an Edit control while the user types in it. It is a popup owned
// by the window rather than a child, because children do not show on layered windows.
#include <windows.h>

#include <memory>

namespace ui {

class Edit;
class Win32Host;

class NativeEditor {
public:
  // scale: the owner's display scale in percent.
  static std::unique_ptr<NativeEditor> open(Win32Host& host, HWND owner, Edit& edit, int scale);
  ~NativeEditor();
  NativeEditor(const NativeEditor&) = delete;
  NativeEditor& operator=(const NativeEditor&) = delete;

private:
  explicit NativeEditor(Edit& edit) : edit_(edit) {}
  static LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void finish(bool keep);

  Edit& edit_;
  HWND hwnd_ = nullptr;
  WNDPROC base_ = nullptr;
  HFONT font_ = nullptr;
};

}  // namespace ui
