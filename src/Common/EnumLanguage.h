#pragma once
// The installer's twenty languages and what each one brings: its code towards the content
// service, in Language_str and as combo item data; its event name, language file, licence
// control, product URL label, code for the installed product, banner font and licence height.
#include <cstdint>
#include <string>

enum EnumLanguage {
  English = 0,
  Japanese,
  Chinese,
  Spanish,
  German,
  French,
  Russian,
  Portuguese,
  Arabic,
  Italiano,
  ChineseTrad,
  Korean,
  Nederlands,
  Indonesian,
  Turkish,
  Hindi,
  Thai,
  Malay,
  Swedish,
  Czech,
};

inline constexpr int kLanguageCount = 20;

// One row of the language table. A value outside the table has the English name, code and
// installed-product code, the common banner font, a height of its own and no file, licence
// control or product URL label (all empty).
struct LanguageInfo {
  const char* name;
  const char* code;
  const char* file;            // under the package folder "language"
  const char* licenseControl;  // the licence rich text of the main layout
  const char* productUrlLabel;
  const char* innoCode;
  const char* bannerFont;
  int licenseHeight;           // before the licence layout's constant is added
};

const LanguageInfo& LanguageInfoOf(EnumLanguage language);

// The code of a language; a value outside the table gives "en".
std::string LanguageCode(EnumLanguage language);
// The language of a code; a code not in the table gives English.
EnumLanguage LanguageFromCode(const std::string& code);
// Whether the code is one of the twenty (exact, case-sensitive).
bool IsLanguageCode(const std::string& code);
// The name of the "SetLanguage" event; "English" outside the table.
const char* LanguageName(EnumLanguage language);
// The language a user-default UI language identifier selects; one not listed gives English.
EnumLanguage LanguageFromUiId(std::uint16_t uiLanguageId);
// The licence text height of the table; Chinese on a China site has its longer text.
int LicenseTextHeight(EnumLanguage language, bool chinaSite);
