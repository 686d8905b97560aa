/*
 * Holds the language table, indexed by EnumLanguage value, and the lookups over it. Values outside
 * the range fall back to a separate English row, which has its own licence height and empty file
 * fields. Codes are found by a linear search of the table's code column, and UI language
 * identifiers by scanning kUiIds row by row. The China-site licence height overrides the table for
 * Chinese only.
 */
#include "src/Common/EnumLanguage.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr const char* kCommonFont = "Microsoft YaHei";
constexpr const char* kSerifFont = "Times New Roman";

// Rows must stay in the order of EnumLanguage, because LanguageInfoOf indexes the table by the
// enum value. Sizing the array with kLanguageCount makes the compiler reject extra rows, but
// missing rows would be zero-filled with null pointers.
constexpr LanguageInfo kTable[kLanguageCount] = {
    {"English", "en", "language_english.xml", "license_english", "product_url_english", "en", kCommonFont, 1370},
    {"Japanese", "ja", "language_japanese.xml", "license_japanese", "product_url_japanese", "ja", "Meiryo UI", 1320},
    {"Chinese", "zh-cn", "language_chinese.xml", "license_chinese", "product_url_chinesesimp", "zhcn", kCommonFont, 1095},
    {"Spanish", "es", "language_spanish.xml", "license_spanish", "product_url_spanish", "es", kSerifFont, 1440},
    {"German", "de", "language_german.xml", "license_german", "product_url_german", "de", kSerifFont, 1485},
    {"French", "fr", "language_french.xml", "license_french", "product_url_french", "fr", kSerifFont, 1410},
    {"Russian", "ru", "language_russian.xml", "license_russian", "product_url_russian", "ru", kSerifFont, 1445},
    {"Portuguese", "pt", "language_portuguese.xml", "license_portuguese", "product_url_portuguese", "pt", kSerifFont, 1295},
    {"Arabic", "ar", "language_arabic.xml", "license_arabic", "product_url_arabic", "ar", kSerifFont, 1195},
    {"Italiano", "it", "language_italiano.xml", "license_italiano", "product_url_italiano", "it", kSerifFont, 1345},
    {"ChineseTrad", "zh-tw", "language_chinesetrad.xml", "license_chinesetrad", "product_url_chinesetrad", "zhtw", kCommonFont, 1095},
    {"Korean", "ko", "language_korean.xml", "license_korean", "product_url_korean", "ko", "batang", 1175},
    {"Nederlands", "nl", "language_nederland.xml", "license_nederlands", "product_url_nederlands", "nl", kCommonFont, 1485},
    {"Indonesian", "id", "language_indonesian.xml", "license_indonesian", "product_url_indonesian", "id", kCommonFont, 1370},
    {"Turkish", "tr", "language_turkish.xml", "license_turkish", "product_url_turkish", "tr", kCommonFont, 1370},
    {"Hindi", "hi", "language_hindi.xml", "license_hindi", "product_url_hindi", "hi", kCommonFont, 1370},
    {"Thai", "th", "language_thai.xml", "license_thai", "product_url_thai", "th", kCommonFont, 1175},
    {"Malay", "my", "language_malay.xml", "license_malay", "product_url_malay", "my", kCommonFont, 1410},
    {"Swedish", "se", "language_swedish.xml", "license_swedish", "product_url_swedish", "se", kCommonFont, 1410},
    {"Czech", "cz", "language_czech.xml", "license_czech", "product_url_czech", "cz", kCommonFont, 1410},
};

// Returned for any value outside 0 to 19; its licence height of 1765 differs from the English
// row's 1370.
constexpr LanguageInfo kOutside = {"English", "en", "", "", "", "en", kCommonFont, 1765};
constexpr int kChinaSiteChineseHeight = 1900;

// Maps one language to the identifiers that select it; an identifier found in no row yields
// English.
struct UiIds {
  EnumLanguage language;
  std::initializer_list<std::uint16_t> ids;
};

// Searched in this order; the first match wins.
const UiIds kUiIds[] = {
    {English, {1033, 2057, 3081, 4105, 5129, 6153, 7177, 8201, 9225, 10249, 11273}},
    {Japanese, {1041}},
    {Chinese, {2052}},
    {Spanish, {1034, 2058, 3082, 4106, 5130, 6154, 7178, 8202, 9226, 10250, 11274, 12298, 13322,
               14346, 15370, 16394, 17418, 18442, 19466, 20490}},
    {German, {1031, 2055, 3079, 4103, 5127}},
    {French, {1036, 2060, 3084, 4108, 5132}},
    {Russian, {1049}},
    {Portuguese, {2070, 1046}},
    {Arabic, {1025}},
    {Italiano, {1040, 2064}},
    {ChineseTrad, {1028, 3076}},
    {Korean, {1042, 2066}},
    {Nederlands, {1043, 2067}},
    {Indonesian, {1057}},
    {Turkish, {1055}},
    {Hindi, {1081}},
    {Thai, {1054}},
    {Malay, {2110, 1086}},
    {Swedish, {2077, 1053}},
    {Czech, {1029}},
};

// Guards the table index: a value such as static_cast<EnumLanguage>(20) or -1 falls outside and
// gets kOutside.
bool inTable(EnumLanguage language) {
  const int i = static_cast<int>(language);
  return i >= 0 && i < kLanguageCount;
}

// Exact, case-sensitive match on the code column; the first matching row wins and -1 means none.
// For example, "zh-cn" finds 2 and "ZH-CN" finds nothing.
int indexOf(const std::string& code) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (code == kTable[i].code) return i;
  return -1;
}

}  // namespace

const LanguageInfo& LanguageInfoOf(EnumLanguage language) {
  return inTable(language) ? kTable[static_cast<int>(language)] : kOutside;
}

std::string LanguageCode(EnumLanguage language) { return LanguageInfoOf(language).code; }

EnumLanguage LanguageFromCode(const std::string& code) {
  const int i = indexOf(code);
  // An unknown code becomes English rather than an error, so callers cannot tell a bad code from
  // "en" without IsLanguageCode.
  return i < 0 ? English : static_cast<EnumLanguage>(i);
}

bool IsLanguageCode(const std::string& code) { return indexOf(code) >= 0; }

const char* LanguageName(EnumLanguage language) { return LanguageInfoOf(language).name; }

EnumLanguage LanguageFromUiId(std::uint16_t uiLanguageId) {
  for (const auto& row : kUiIds)
    if (std::find(row.ids.begin(), row.ids.end(), uiLanguageId) != row.ids.end()) return row.language;
  // Rows are tried in order, so an identifier listed twice would go to the earlier language.
  return English;
}

int LicenseTextHeight(EnumLanguage language, bool chinaSite) {
  // Both conditions are needed: Chinese gives 1900 here and 1095 otherwise, and every other
  // language keeps its table height even on a China site.
  if (language == Chinese && chinaSite) return kChinaSiteChineseHeight;
  return LanguageInfoOf(language).licenseHeight;
}
