/*
 * Turns each IMessageBoxes question into a MessageBoxWnd on the stack, in the language read at
 * that moment, and folds its close value into 1 or 2; plain boxes go to the platform.
 */
#include "src/messagebox/WindowMessageBoxes.h"

#include <easylogging++.h>

#include "platform/Desktop.h"
#include "src/messagebox/MessageBoxWnd.h"

WindowMessageBoxes::WindowMessageBoxes(std::function<EnumLanguage()> language,
                                       std::function<bool()> autoRun)
    : language_(std::move(language)), autoRun_(std::move(autoRun)) {}

int WindowMessageBoxes::ShowMessageBox(int kind, bool owned) {
  LOG(INFO) << " ShowMsgBox: " << kind;
  // Without a language source every box is in English.
  const EnumLanguage language = language_ ? language_() : English;
  MessageBoxWnd box(static_cast<EnumMsgType>(kind), language, autoRun_);
  const int answer = box.ShowModal(owned ? owner_ : nullptr);
  if (answer != 1 && answer != 2) LOG(INFO) << " ShowMsgBox failed: " << answer;
  // Any other value, such as -1 when the box could not be shown, counts as the second answer.
  return answer == 1 ? 1 : 2;
}

void WindowMessageBoxes::ShowPlainBox(const std::string& title, const std::string& text) {
  if (!platform::showSystemMessageBox(title, text))
    LOG(INFO) << " PlainBox: " << title << ": " << text;
}
