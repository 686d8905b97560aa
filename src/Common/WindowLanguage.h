#pragma once
// The main window's language: which one it starts in, the settings panel's combo box, the texts
// and layout details it applies from the language file, and the record of the language that the
// installed product reads. Works on the window's controls by name; a control that is missing is
// left out. UI thread only, except languageIndex(), BannerFontName() and WriteProductLanguage(),
// which the install worker may call too.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "src/Common/EnumLanguage.h"

class CConfigure;

namespace ui {
class WindowBase;
}

class WindowLanguage {
public:
  // The window's ResizeWindow(resetPosition, resetSize).
  using ResizeWindow = std::function<void(bool, bool)>;

  static constexpr int kLicenseHeightExtra = 170;

  WindowLanguage(ui::WindowBase& window, const CConfigure& config, ResizeWindow resize = {});

  // The start language from the system's UI language; selects its combo item, applies it and
  // resizes the window.
  void DetectUiLanguage();
  void DetectUiLanguage(std::uint16_t uiLanguageId);
  // Selects the combo item of the language; when none has it, the first item, whose language
  // then replaces `language`. An empty or missing combo box changes nothing.
  void SelectLanguageItem(EnumLanguage& language);
  // Applies the language to the window's texts, licence and bottom row.
  void ChangeLanguage(EnumLanguage language);
  std::string BannerFontName() const;
  // Records the language where the installed product looks for it; false when a key could not
  // be opened or written.
  bool WriteProductLanguage() const;

  EnumLanguage languageIndex() const { return languageIndex_.load(); }
  // The formats of the current language file.
  const std::string& progressFormat() const { return progressFormat_; }
  const std::string& spaceNeedFormat() const { return spaceNeedFormat_; }
  const std::string& spaceFreeFormat() const { return spaceFreeFormat_; }
  // The progress label's text for a percentage.
  std::string ProgressText(double percent) const;
  // Free space of the install volume in GiB, shown by the next ChangeLanguage.
  void setFreeSpaceGB(double gigabytes) { freeSpaceGB_ = gigabytes; }
  double freeSpaceGB() const { return freeSpaceGB_; }

private:
  void applyTexts(EnumLanguage language);
  void showSpace();
  void setBottomInset(EnumLanguage language);
  bool writeUninstallLanguage(EnumLanguage language) const;

  ui::WindowBase& window_;
  const CConfigure& config_;
  ResizeWindow resize_;
  std::atomic<EnumLanguage> languageIndex_{English};
  std::string progressFormat_;
  std::string spaceNeedFormat_;
  std::string spaceFreeFormat_;
  double freeSpaceGB_ = 0;
};
