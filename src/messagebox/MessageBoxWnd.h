#pragma once
// The installer's own modal message box. Its kind picks the texts from the language file and
// decides what the buttons answer and what they ask of the owner (the main window, or none).
// Under the tester's auto-run switch a box without a second button confirms itself after a
// second. UI thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "src/Common/EnumLanguage.h"
#include "src/messagebox/EnumMsgType.h"
#include "toolkit/WindowBase.h"

namespace ui {
class Control;
}

class MessageBoxWnd : public ui::WindowBase {
public:
  static constexpr int kAutoConfirmTimer = 777;
  static constexpr int kAutoConfirmMs = 1000;

  // autoRun answers whether the tester's auto-run switch is on (asked when needed); by default
  // the local settings beside the executable.
  MessageBoxWnd(EnumMsgType kind, EnumLanguage language, std::function<bool()> autoRun = {});

  std::string GetWindowClassName() const override { return "MESSAGEBOX_UI_Frame"; }
  std::string GetSkinFile() const override { return "MessageBox.xml"; }

  // Creates the box owned by `owner` (may be null), brings a minimized owner back, centres the
  // box and runs it modally; returns the close value (1 or 2; -1 when it could not be shown).
  int ShowModal(ui::WindowBase* owner);

  void InitWindow() override;
  void OnClick(ui::NotifyMsg& msg) override;
  std::intptr_t HandleMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                              bool& handled) override;

  EnumMsgType kind() const { return kind_; }

private:
  void fillTexts();
  void onButton(const std::string& name);
  void closeWith(int value, unsigned ownerMessage = 0);
  void setText(ui::Control* control, const char* key);
  bool autoRun() const;

  EnumMsgType kind_;
  EnumLanguage language_;
  std::function<bool()> autoRun_;
  ui::WindowBase* owner_ = nullptr;
  // What the owner is told once the box is gone: it must not close while its box still runs.
  unsigned ownerMessageOnClose_ = 0;
  ui::Control* closeBtn_ = nullptr;
  ui::Control* minBtn_ = nullptr;
  ui::Control* yesBtn_ = nullptr;
  ui::Control* noBtn_ = nullptr;
  ui::Control* icon_ = nullptr;
  ui::Control* describe_ = nullptr;
  ui::Control* question_ = nullptr;
};
