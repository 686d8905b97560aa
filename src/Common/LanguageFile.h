#pragma once
// One language file of the package ("language\" + its file name), read as a free-standing
// control tree: the main window's texts from its "install_page" container, in file order, and
// the message-box texts by key from its "message_page" container. A missing file, markup that
// is not well-formed or a missing container simply has no texts.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/Common/EnumLanguage.h"

namespace ui {
class Container;
class Control;
}  // namespace ui

class LanguageFile {
public:
  struct Text {
    std::string name;
    std::string text;
  };

  // fileName is the name under the package folder "language".
  explicit LanguageFile(const std::string& fileName);
  explicit LanguageFile(EnumLanguage language);
  ~LanguageFile();
  LanguageFile(LanguageFile&&) noexcept;
  LanguageFile& operator=(LanguageFile&&) noexcept;

  bool loaded() const { return root_ != nullptr; }
  bool hasInstallPage() const { return installPage_ != nullptr; }
  bool hasMessagePage() const { return messagePage_ != nullptr; }
  // The children of "install_page": each control's name and text, in file order.
  std::vector<Text> installTexts() const;
  // The text of the control named key inside "message_page"; nothing when it is not there.
  std::optional<std::string> messageText(std::string_view key) const;

private:
  std::unique_ptr<ui::Control> root_;
  ui::Container* installPage_ = nullptr;
  ui::Container* messagePage_ = nullptr;
};
