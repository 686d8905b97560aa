#pragma once
// Names of the controls a skin may carry (hidden labels, say) whose text is the product page to
// open after installation, by the window's language index. The shipped skin carries none.
#include <array>

namespace productpage {

inline constexpr std::array<const char*, 20> kControlNames = {
    "product_url_english",    "product_url_japanese",   "product_url_chinesesimp",
    "product_url_spanish",    "product_url_german",     "product_url_french",
    "product_url_russian",    "product_url_portuguese", "product_url_arabic",
    "product_url_italiano",   "product_url_chinesetrad", "product_url_korean",
    "product_url_nederlands", "product_url_indonesian", "product_url_turkish",
    "product_url_hindi",      "product_url_thai",       "product_url_malay",
    "product_url_swedish",    "product_url_czech"};

// The control name for a language index, or nullptr outside the table.
inline const char* controlFor(int languageIndex) {
  if (languageIndex < 0 || languageIndex >= static_cast<int>(kControlNames.size())) return nullptr;
  return kControlNames[static_cast<std::size_t>(languageIndex)];
}

}  // namespace productpage
