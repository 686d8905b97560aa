#pragma once
// The installer's message boxes as the main window's flow asks for them: a box of a kind, owned
// by the main window or not, answered with the button pressed (1 or 2). The windows of the boxes
// give the real answer; tests and the demo give their own.
#include <string>

class IMessageBoxes {
public:
  virtual ~IMessageBoxes() = default;
  virtual int ShowMessageBox(int kind, bool owned) = 0;
  // A plain system box with one button (the tester's replace-package pause).
  virtual void ShowPlainBox(const std::string& title, const std::string& text) = 0;
};
