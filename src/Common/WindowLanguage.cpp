/*
 * Ties a language to the main window. DetectUiLanguage maps the system UI language id,
 * SelectLanguageItem lines up the combo box and may swap in the first item's language, and
 * ChangeLanguage stores the language and redoes the licence, texts, space labels and bottom row.
 * applyTexts caches the formats that showSpace and ProgressText pass through TextFormat.
 * WriteProductLanguage chooses a registry location by downloader id.
 */
#include "src/Common/WindowLanguage.h"

#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "src/CConfigure/CConfigure.h"
#include "src/Common/LanguageFile.h"
#include "src/Common/TextFormat.h"
#include "toolkit/Combo.h"
#include "toolkit/Container.h"
#include "toolkit/ListLabelElement.h"
#include "toolkit/WindowBase.h"

namespace {

const char* kLanguageCombo = "language_combox";
const char* kLicenseText = "license_text";
const char* kLicenseTextLayout = "license_text_layout";
const char* kBottomRow = "layout_bottom_set";
const char* kSpaceNeed = "space_need";
const char* kSpaceFree = "space_free";
const char* kProgressLabel = "install_label";
const char* kExtraText = "extra_text";
const char* kProductSize = "ProductSize";

constexpr int kWideInset = 16;
constexpr int kNarrowInset = 8;

// The products of downloaders 113 to 115 read a locale name.
const char* localeName(EnumLanguage language) {
  // Any language without a case here, English among them, falls to "en_US".
  switch (language) {
    case Japanese: return "ja_JP";
    case Chinese: return "zh_CN";
    case Spanish: return "es_ES";
    case German: return "de_DE";
    case French: return "fr_FR";
    case Russian: return "ru_RU";
    case Portuguese: return "pt_BR";
    case ChineseTrad: return "zh_TW";
    default: return "en_US";
  }
}

bool hasWideBottomRow(EnumLanguage language) {
  switch (language) {
    case Chinese: case English: case Japanese: case Korean: case ChineseTrad: case Arabic: case Swedish:
      return true;
    default: return false;
  }
}

}  // namespace

WindowLanguage::WindowLanguage(ui::WindowBase& window, const CConfigure& config, ResizeWindow resize)
    : window_(window), config_(config), resize_(std::move(resize)) {}

void WindowLanguage::DetectUiLanguage() { DetectUiLanguage(platform::uiLanguageId()); }

void WindowLanguage::DetectUiLanguage(std::uint16_t uiLanguageId) {
  EnumLanguage language = LanguageFromUiId(uiLanguageId);
  SelectLanguageItem(language);
  ChangeLanguage(language);
  // Runs after ChangeLanguage, so the window is laid out again with the new texts, resetting both
  // position and size.
  if (resize_) resize_(true, true);
}

void WindowLanguage::SelectLanguageItem(EnumLanguage& language) {
  auto* combo = dynamic_cast<ui::Combo*>(window_.FindControl(kLanguageCombo));
  if (!combo) return;
  int chosen = -1;
  // The scan runs from the last item down, so when several items share the language, the highest
  // index wins. If nothing has matched when i reaches 0, item 0 is chosen and `language` is
  // rewritten from its code. For example, Korean with no Korean item selects item 0, and the
  // caller goes on with item 0's language.
  for (int i = combo->count() - 1; i >= 0; --i) {
    const ui::Control* item = combo->itemAt(i);
    const std::string code = item ? item->userData() : std::string();
    if (IsLanguageCode(code) && LanguageFromCode(code) == language) {
      chosen = i;
      break;
    }
    if (i == 0) {
      chosen = 0;
      language = LanguageFromCode(code);
    }
  }
  // The caller applies the language itself: no notification that would apply it twice.
  if (chosen >= 0) combo->selectItem(chosen, false);
}

void WindowLanguage::ChangeLanguage(EnumLanguage language) {
  // This is stored first, and atomically, so the worker's languageIndex(), BannerFontName() and
  // WriteProductLanguage() see the new language.
  languageIndex_ = language;
  if (auto* layout = window_.FindControl(kLicenseTextLayout))
    layout->setFixedHeight(LicenseTextHeight(language, config_.isChinaSite()) + kLicenseHeightExtra);
  const std::string licenseControl = LanguageInfoOf(language).licenseControl;
  // Each language's licence sits in its own control, and its text is copied into license_text. An
  // empty name or a missing control leaves the previous licence shown.
  if (auto* license = licenseControl.empty() ? nullptr : window_.FindControl(licenseControl))
    if (auto* text = window_.FindControl(kLicenseText)) text->setText(license->text());
  // Order matters here: applyTexts caches the formats that showSpace reads. It also writes the raw
  // format strings into space_free and space_need, and showSpace then replaces them with formatted
  // values.
  applyTexts(language);
  showSpace();
  setBottomInset(language);
}

void WindowLanguage::applyTexts(EnumLanguage language) {
  const LanguageFile file(language);
  const auto texts = file.installTexts();
  // The walk runs backwards, so when a name appears twice, its earlier entry is applied last and
  // wins, both as control text and as a cached format.
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
    const auto& [name, text] = *it;
    if (name == kProgressLabel) progressFormat_ = text;
    else if (name == kSpaceNeed) spaceNeedFormat_ = text;
    else if (name == kSpaceFree) spaceFreeFormat_ = text;
    ui::Control* control = name.empty() ? nullptr : window_.FindControl(name);
    // Formats above are kept even without a matching control. extra_text is set only when the
    // configuration shows it.
    if (!control || (name == kExtraText && !config_.showsExtraText())) continue;
    control->setText(text);
  }
}

// A language file that brought no format leaves the labels as they are.
void WindowLanguage::showSpace() {
  if (auto* free = window_.FindControl(kSpaceFree); free && !spaceFreeFormat_.empty())
    free->setText(TextFormat::withDouble(spaceFreeFormat_, freeSpaceGB_));
  // The needed size is whatever text ProductSize holds, passed as the %s argument. Without that
  // control, space_need keeps the text applyTexts gave it.
  auto* size = window_.FindControl(kProductSize);
  if (auto* need = window_.FindControl(kSpaceNeed); need && size && !spaceNeedFormat_.empty())
    need->setText(TextFormat::withText(spaceNeedFormat_, size->text()));
}

void WindowLanguage::setBottomInset(EnumLanguage language) {
  auto* row = dynamic_cast<ui::Container*>(window_.FindControl(kBottomRow));
  if (!row) return;
  // For example, Japanese gets {0, 16, 0, 16} and German gets {0, 8, 0, 8}.
  const int v = hasWideBottomRow(language) ? kWideInset : kNarrowInset;
  row->setInset({0, v, 0, v});
}

std::string WindowLanguage::ProgressText(double percent) const {
  // For example, "%0.f%%" with 42.4 gives "42%". A format that TextFormat rejects comes back
  // unchanged.
  return TextFormat::withDouble(progressFormat_, percent);
}

std::string WindowLanguage::BannerFontName() const { return LanguageInfoOf(languageIndex()).bannerFont; }

bool WindowLanguage::WriteProductLanguage() const {
  using platform::RegistryRoot;
  // The language is read once, so a branch writes one consistent value even if the UI thread
  // changes it meanwhile.
  const EnumLanguage language = languageIndex();
  switch (config_.Downloader_id) {
    case 104:
      return platform::writeRegistryTextUnterminated(RegistryRoot::CurrentUser, "Software\\Pellwick\\Vorlatic",
                                                     "kCurrentLanguage",
                                                     language == Chinese ? "Chinese" : "English");
    case 113: case 114: case 115:
      return platform::writeRegistryTextUnterminated(RegistryRoot::CurrentUser, "Software\\Brindlemoor\\Tellwyn",
                                                     "Lang", localeName(language));
    default: return writeUninstallLanguage(language);
  }
}

// The product's setup keeps its language in its own uninstall key.
bool WindowLanguage::writeUninstallLanguage(EnumLanguage language) const {
  using platform::RegistryRoot;
  std::string key;
  // The WOW6432Node view is tried first. When neither Uninstall key opens, nothing is written.
  if (platform::registryKeyOpens(RegistryRoot::LocalMachine,
                                 "SoftWare\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"))
    key = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  else if (platform::registryKeyOpens(RegistryRoot::LocalMachine,
                                      "SoftWare\\Microsoft\\Windows\\CurrentVersion\\Uninstall"))
    key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  else
    return false;
  // For example, Software_name "Foo" gives ...\Uninstall\{Foo}_is1.
  key += "{" + config_.Software_name + "}_is1";
  return platform::writeRegistryTextUnterminated(RegistryRoot::LocalMachine, key, "Inno Setup: Language",
                                                 LanguageInfoOf(language).innoCode);
}
