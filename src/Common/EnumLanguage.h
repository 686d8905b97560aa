#pragma once
// The installer's twenty languages and the code each one has towards the content service, in
// Language_str and as combo item data.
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

// The code of a language; a value outside the table gives "en".
std::string LanguageCode(EnumLanguage language);
// The language of a code; a code not in the table gives English.
EnumLanguage LanguageFromCode(const std::string& code);
// Whether the code is one of the twenty (exact, case-sensitive).
bool IsLanguageCode(const std::string& code);
