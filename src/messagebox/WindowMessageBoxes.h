#pragma once
// The message boxes of the running installer: each question is a MessageBoxWnd in the window's
// current language, owned by the main window when asked for; the plain box is the system's own.
// UI thread only.
#include <functional>
#include <string>

#include "src/Common/EnumLanguage.h"
#include "src/Common/IMessageBoxes.h"

namespace ui {
class WindowBase;
}

class WindowMessageBoxes : public IMessageBoxes {
public:
  // language gives the main window's current language; autoRun as for MessageBoxWnd.
  explicit WindowMessageBoxes(std::function<EnumLanguage()> language,
                              std::function<bool()> autoRun = {});

  // The main window, once it exists (it takes the boxes at its construction).
  void setOwner(ui::WindowBase* owner) { owner_ = owner; }

  // 1 or 2 as the box answered; a box that could not be shown answers 2.
  int ShowMessageBox(int kind, bool owned) override;
  // The system's box on Windows; a log line where there is none (headless).
  void ShowPlainBox(const std::string& title, const std::string& text) override;

private:
  std::function<EnumLanguage()> language_;
  std::function<bool()> autoRun_;
  ui::WindowBase* owner_ = nullptr;
};
