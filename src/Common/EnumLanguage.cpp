#include "src/Common/EnumLanguage.h"

namespace {

constexpr const char* kCodes[kLanguageCount] = {"en", "ja", "zh-cn", "es", "de", "fr", "ru",
                                                "pt", "ar", "it", "zh-tw", "ko", "nl", "id",
                                                "tr", "hi", "th", "my", "se", "cz"};

int indexOf(const std::string& code) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (code == kCodes[i]) return i;
  return -1;
}

}  // namespace

std::string LanguageCode(EnumLanguage language) {
  const int i = static_cast<int>(language);
  return i >= 0 && i < kLanguageCount ? kCodes[i] : kCodes[English];
}

EnumLanguage LanguageFromCode(const std::string& code) {
  const int i = indexOf(code);
  return i < 0 ? English : static_cast<EnumLanguage>(i);
}

bool IsLanguageCode(const std::string& code) { return indexOf(code) >= 0; }
