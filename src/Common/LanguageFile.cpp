/*
 * Loads one language file into an owned control tree and keeps plain pointers to its two named
 * containers. Moving a LanguageFile moves only the owning pointer, not the tree, so the container
 * pointers stay valid.
 */
#include "src/Common/LanguageFile.h"

#include "toolkit/Container.h"
#include "toolkit/Control.h"
#include "toolkit/LayoutBuilder.h"

namespace {

// A missing root or an unknown name gives null; otherwise the control is cast through its
// "Container" interface.
ui::Container* containerIn(ui::Control* root, std::string_view name) {
  ui::Control* found = root ? root->findByName(name) : nullptr;
  return found ? static_cast<ui::Container*>(found->getInterface("Container")) : nullptr;
}

}  // namespace

// An empty name leaves the object unloaded with no pages, so both text queries return nothing.
LanguageFile::LanguageFile(const std::string& fileName) {
  if (fileName.empty()) return;
  root_ = ui::LayoutBuilder::buildTree("language\\" + fileName);
  installPage_ = containerIn(root_.get(), "install_page");
  messagePage_ = containerIn(root_.get(), "message_page");
}

LanguageFile::LanguageFile(EnumLanguage language) : LanguageFile(LanguageInfoOf(language).file) {}

LanguageFile::~LanguageFile() = default;
LanguageFile::LanguageFile(LanguageFile&&) noexcept = default;
LanguageFile& LanguageFile::operator=(LanguageFile&&) noexcept = default;

std::vector<LanguageFile::Text> LanguageFile::installTexts() const {
  std::vector<Text> out;
  if (!installPage_) return out;
  // Each child gives one entry, even when its text is empty, so the result has exactly count()
  // entries.
  for (int i = 0; i < installPage_->count(); ++i) {
    const ui::Control* item = installPage_->itemAt(i);
    out.push_back({item->name(), item->text()});
  }
  return out;
}

std::optional<std::string> LanguageFile::messageText(std::string_view key) const {
  if (!messagePage_ || key.empty()) return std::nullopt;
  // Only the labels inside the container: the container's own name is no key.
  for (int i = 0; i < messagePage_->count(); ++i)
    if (ui::Control* found = messagePage_->itemAt(i)->findByName(key)) return found->text();
  return std::nullopt;
}
