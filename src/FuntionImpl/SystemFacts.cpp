/*
 * Answers questions about the machine: the operating system's name in two naming schemes, whether
 * the build is Windows 11, the UI language as "Language_Country", a file's version text, the
 * screen's scale, the roomiest volume, and bounded registry text. Several Get functions only read
 * raw data through the platform layer and pass it to a matching *Of function, which holds the
 * tables and works on any input. On platforms other than Windows both OS-name getters return the
 * system's own name. legacyName is shared by the installer and web-log schemes for the versions
 * before 6.2, which each scheme handles itself.
 */
#include "SystemFacts.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/Target.h"

namespace FuntionImpl {
namespace {

// Built on the first call as a function-local static, so C++ initializes it once even if threads
// race. The keys are language identifiers; UiLocaleNameOf handles identifiers the table lacks.
const std::map<std::uint16_t, const char*>& localeNames() {
  static const std::map<std::uint16_t, const char*> rows = {
      {0x0400, "Default_Default"}, {0x0401, "Arabic_Saudi Arabia"}, {0x0402, "Bulgarian_Bulgaria"},
      {0x0403, "Catalan_Spain"}, {0x0404, "Chinese_Taiwan"}, {0x0405, "Czech_Czech Republic"},
      {0x0406, "Danish_Denmark"}, {0x0407, "German_Germany"}, {0x0408, "Greek_Greece"},
      {0x0409, "English_United States"}, {0x040a, "Spanish_Spain (Traditional sort)"},
      {0x040b, "Finnish_Finland"}, {0x040c, "French_France"}, {0x040d, "Hebrew_Israel"},
      {0x040e, "Hungarian_Hungary"}, {0x040f, "Icelandic_Iceland"}, {0x0410, "Italian_Italy"},
      {0x0411, "Japanese_Japan"}, {0x0412, "Korean_Korea"}, {0x0413, "Dutch_Netherlands"},
      {0x0414, "Norwegian_Norway (Bokm?l)"}, {0x0415, "Polish_Poland"},
      {0x0416, "Portuguese_Brazil"}, {0x0418, "Romanian_Romania"}, {0x0419, "Russian_Russia"},
      {0x041a, "Croatian_Croatia"}, {0x041b, "Slovak_Slovakia"}, {0x041c, "Albanian_Albania"},
      {0x041d, "Swedish_Sweden"}, {0x041e, "Thai_Thailand"}, {0x041f, "Turkish_Turkey"},
      {0x0420, "Urdu_Pakistan"}, {0x0421, "Indonesian_Indonesia (Bahasa)"},
      {0x0422, "Ukrainian_Ukraine"}, {0x0423, "Belarusian_Belarus"},
      {0x0424, "Slovenian_Slovenia"}, {0x0425, "Estonian_Estonia"}, {0x0426, "Latvian_Latvia"},
      {0x0427, "Lithuanian_Lithuania"}, {0x0429, "Farsi_Iran"}, {0x042a, "Vietnamese_Viet Nam"},
      {0x042b, "Armenian_Armenia"}, {0x042c, "Azeri_Azerbaijan (Latin)"}, {0x042d, "Basque_Spain"},
      {0x042f, "Macedonian (FYROM)_Macedonian (FYROM)"}, {0x0436, "Afrikaans_South Africa"},
      {0x0437, "Georgian_Georgia"}, {0x0438, "Faeroese_Faeroe Islands"}, {0x0439, "Hindi_India"},
      {0x043e, "Malay_Malaysia"}, {0x043f, "Kazakh_Kazakstan"}, {0x0440, "Kyrgyz_Kyrgyzstan"},
      {0x0441, "Swahili_Kenya"}, {0x0443, "Uzbek_Uzbekistan (Latin)"}, {0x0444, "Tatar_Tatarstan"},
      {0x0445, "Bengali_India"}, {0x0446, "Punjabi_India (Gurmukhi script)"},
      {0x0447, "Gujarati_India"}, {0x0448, "Oriya_India"}, {0x0449, "Tamil_India"},
      {0x044a, "Telugu_India (Telugu script)"}, {0x044b, "Kannada_India (Kannada script)"},
      {0x044c, "Malayalam_India"}, {0x044d, "Assamese_India"}, {0x044e, "Marathi_India"},
      {0x044f, "Sanskrit_India"}, {0x0450, "Mongolian (Cyrillic)_Mongolia"},
      {0x0456, "Galician_Spain"}, {0x0457, "Konkani_India"}, {0x045a, "Syriac_Syria"},
      {0x0465, "Divehi_Maldives"}, {0x0801, "Arabic_Iraq"}, {0x0804, "Chinese_PRC"},
      {0x0807, "German_Switzerland"}, {0x0809, "English_United Kingdom"},
      {0x080a, "Spanish_Mexico"}, {0x080c, "French_Belgium"}, {0x0810, "Italian_Switzerland"},
      {0x0813, "Dutch_Belgium"}, {0x0814, "Norwegian_Norway (Nynorsk)"},
      {0x0816, "Portuguese_Portugal"}, {0x081a, "Serbian_Serbia (Latin)"},
      {0x081d, "Swedish_Finland"}, {0x0820, "Urdu_India"},
      {0x0827, "Classic Lithuanian_Lithuania"}, {0x082c, "Azeri_Azerbaijan (Cyrillic)"},
      {0x083e, "Malay_Brunei Darussalam"}, {0x0843, "Uzbek_Uzbekistan (Cyrillic)"},
      {0x0c01, "Arabic_Egypt"}, {0x0c04, "Chinese_Hong Kong SAR"}, {0x0c07, "German_Austria"},
      {0x0c09, "English_Australia"}, {0x0c0a, "Spanish_Spain (International sort)"},
      {0x0c0c, "French_Canada"}, {0x0c1a, "Serbian_Serbia (Cyrillic)"}, {0x1001, "Arabic_Libya"},
      {0x1004, "Chinese_Singapore"}, {0x1007, "German_Luxembourg"}, {0x1009, "English_Canada"},
      {0x100a, "Spanish_Guatemala"}, {0x100c, "French_Switzerland"}, {0x1401, "Arabic_Algeria"},
      {0x1404, "Chinese_Macao SAR"}, {0x1407, "German_Liechtenstein"},
      {0x1409, "English_New Zealand"}, {0x140a, "Spanish_Costa Rica"},
      {0x140c, "French_Luxembourg"}, {0x1801, "Arabic_Morocco"}, {0x1809, "English_Ireland"},
      {0x180a, "Spanish_Panama"}, {0x180c, "French_Monaco"}, {0x1c01, "Arabic_Tunisia"},
      {0x1c09, "English_South Africa"}, {0x1c0a, "Spanish_Dominican Republic"},
      {0x2001, "Arabic_Oman"}, {0x2009, "English_Jamaica"}, {0x200a, "Spanish_Venezuela"},
      {0x2401, "Arabic_Yemen"}, {0x2409, "English_Caribbean"}, {0x240a, "Spanish_Colombia"},
      {0x2801, "Arabic_Syria"}, {0x2809, "English_Belize"}, {0x280a, "Spanish_Peru"},
      {0x2c01, "Arabic_Jordan"}, {0x2c09, "English_Trinidad"}, {0x2c0a, "Spanish_Argentina"},
      {0x3001, "Arabic_Lebanon"}, {0x3009, "English_Zimbabwe"}, {0x300a, "Spanish_Ecuador"},
      {0x3401, "Arabic_Kuwait"}, {0x3409, "English_Philippines"}, {0x340a, "Spanish_Chile"},
      {0x3801, "Arabic_U.A.E."}, {0x380a, "Spanish_Uruguay"}, {0x3c01, "Arabic_Bahrain"},
      {0x3c0a, "Spanish_Paraguay"}, {0x4001, "Arabic_Qatar"}, {0x400a, "Spanish_Bolivia"},
      {0x440a, "Spanish_El Salvador"}, {0x480a, "Spanish_Honduras"}, {0x4c0a, "Spanish_Nicaragua"},
      {0x500a, "Spanish_Puerto Rico"},
  };
  return rows;
}

// The names both variants share for the versions before Windows 8.
std::string legacyName(const platform::CompatibleVersion& v, bool webLog) {
  // Packs major and minor into one key, so 5.1 becomes 501 and 6.0 becomes 600.
  const unsigned mm = v.major * 100 + v.minor;
  const bool ws = v.workstation;
  switch (mm) {
    // Version 4.0 is shared by two families, told apart by platformNt; the web-log scheme adds a
    // "Microsoft " prefix.
    case 400: return v.platformNt ? (webLog ? "Microsoft Windows NT 4.0" : "Windows NT 4.0")
                                  : (webLog ? "Microsoft Windows 95" : "Windows 95");
    case 410: return webLog ? "Microsoft Windows 98" : "Windows 98";
    // This name carries the prefix in both schemes.
    case 490: return "Microsoft Windows Me";
    case 500: return "Windows 2000";
    case 501: return "Windows XP";
    case 502:
      // Version 5.2 on a workstation with an amd64 processor is the x64 client; every other 5.2
      // gets a server name, chosen by the R2 flag.
      if (ws && v.amd64Processor) return "Windows XP Professional x64 Edition";
      return v.serverR2 ? "Windows Server 2003 R2" : "Windows Server 2003";
    case 600: return ws ? "Windows Vista" : "Windows Server 2008";
    case 601: return ws ? "Windows 7" : "Windows Server 2008 R2";
    // Unlisted versions, such as 4.5 or 5.3, give an empty name: OsNameOf returns it unchanged,
    // while WebLogOsNameOf replaces it with its fallback.
    default: return {};
  }
}

}  // namespace

bool IsWindows11BuildText(const std::optional<std::string>& currentBuild) {
  // Missing or empty text counts as not Windows 11.
  if (!currentBuild || currentBuild->empty()) return false;
  char* end = nullptr;
  // strtol reads leading digits, so "22621.1" gives 22621 and counts; text with no digits leaves
  // end at the start, so "abc" is false.
  const long build = std::strtol(currentBuild->c_str(), &end, 10);
  return end != currentBuild->c_str() && build >= 22000;
}

std::string OsNameOf(std::optional<std::string> currentBuild, std::optional<platform::OsVersion> nt,
                     std::optional<platform::CompatibleVersion> compatible) {
  // The checks run in order and the first match wins: a build of 22000 or more gives Windows 11
  // even when the NT numbers say 10.0.
  if (IsWindows11BuildText(currentBuild)) return "Windows 11";
  if (nt && nt->major == 6 && nt->minor == 3) return "Windows 8.1";
  if (nt && nt->major == 10 && nt->minor == 0) return "Windows 10";
  // With no NT match and no compatible data the name is empty.
  if (!compatible) return {};
  const auto& v = *compatible;
  // A major outside 4 to 6, for example 10 when the NT numbers are missing, gives "Error" instead
  // of the empty name.
  if (v.major < 4 || v.major > 6) return "Error";
  // Version 6.2 is named here because legacyName has no row for it.
  if (v.major == 6 && v.minor == 2) return v.workstation ? "Windows 8" : "Windows Server 2012";
  return legacyName(v, false);
}

std::string WebLogOsNameOf(std::optional<platform::OsVersion> trueVersion,
                           std::optional<platform::CompatibleVersion> compatible) {
  const std::string fallback = "unknown OperatingSystem.";
  // Both inputs are needed, because the name combines the true numbers with the compatible product
  // type.
  if (!trueVersion || !compatible) return fallback;
  // The true numbers choose the row; product type and processor come from the compatible data.
  platform::CompatibleVersion v = *compatible;
  v.major = trueVersion->major;
  v.minor = trueVersion->minor;
  const bool ws = v.workstation;
  // Windows 11 is judged by the build number alone, so 10.0 with build 22631 is Windows 11.
  const bool win11 = trueVersion->build >= 22000;
  const unsigned mm = v.major * 100 + v.minor;
  if (mm == 602) {
    if (!ws) return "Windows Server 2012";
    return trueVersion->major >= 10 ? (win11 ? "Windows 11" : "Windows 10") : "Windows 8";
  }
  if (mm == 603) return ws ? "Windows 8.1" : "Windows Server 2012 R2";
  // Every 10.0 server gets the same single name, whatever its build.
  if (mm == 1000) return ws ? (win11 ? "Windows 11" : "Windows 10") : "Windows Server 2016 Technical Preview";
  // Older versions use the web-log names from legacyName; a version no rule covers, such as 11.0,
  // gives the fallback text.
  std::string name = legacyName(v, true);
  return name.empty() ? fallback : name;
}

std::string UiLocaleNameOf(std::uint16_t langId) {
  // Identifier 0 is answered before the table lookup.
  if (langId == 0) return "Neutral_Neutral";
  const auto& rows = localeNames();
  if (auto it = rows.find(langId); it != rows.end()) return it->second;
  char text[32];
  // An unknown identifier is written twice as four hex digits, so 0x0c1b becomes "0x0c1b_0x0c1b";
  // the 32-byte buffer holds the 13 characters.
  std::snprintf(text, sizeof text, "0x%.4x_0x%.4x", langId, langId);
  return text;
}

void MoveToRoomiestVolume(std::string& path, const std::vector<platform::Volume>& volumes) {
  const platform::Volume* best = nullptr;
  for (const auto& v : volumes) {
    // Only fixed volumes are candidates, and any with bus type 7 is skipped.
    if (!v.fixed || v.busType == 7) continue;
    // The comparison is strict, so among volumes with equal free space the first one listed stays
    // the choice.
    if (!best || v.freeBytes > best->freeBytes) best = &v;
  }
  // With no candidate the path is left as it is.
  if (!best) return;
  if constexpr (platform::kIsWindows) {
    // Drive roots are "X:\": the first three characters of the path are its root.
    if (path.size() >= 3) path.replace(0, 3, best->root);
    return;
  }
  // Mount points: the longest one that is a whole-component prefix of the path is its root.
  const platform::Volume* own = nullptr;
  for (const auto& v : volumes) {
    const std::string& r = v.root;
    // Requires a whole-component match: "/mnt/a" matches "/mnt/a" and "/mnt/a/x" but not
    // "/mnt/ab", and "/" matches every absolute path.
    const bool prefix = path.compare(0, r.size(), r) == 0 &&
                        (r == "/" || path.size() == r.size() || path[r.size()] == '/');
    // The longest matching root wins, so "/mnt/a" beats "/" for "/mnt/a/x".
    if (prefix && (!own || r.size() > own->root.size())) own = &v;
  }
  // A path on no listed volume, or one already on the roomiest volume, is left unchanged.
  if (!own || own == best) return;
  // The rest keeps its leading slash: own root "/mnt/a" and path "/mnt/a/x" give "/x"; under own
  // root "/" the rest is the whole path.
  std::string rest = path.substr(own->root == "/" ? 0 : own->root.size());
  std::string root = best->root == "/" ? std::string() : best->root;
  // Dropping a best root of "/" avoids a doubled slash: best "/mnt/b" gives "/mnt/b/x" and best
  // "/" gives "/x"; a path equal to its mount point becomes the best root plus "/".
  path = root + (rest.empty() ? "/" : rest);
}

std::string GetOsName() {
  if constexpr (!platform::kIsWindows) return platform::systemOsName();
  return OsNameOf(platform::registryCurrentBuild(), platform::ntVersionNumbers(),
                  platform::compatibleVersion());
}

bool IsWindows11Build() { return IsWindows11BuildText(platform::registryCurrentBuild()); }

std::string GetWebLogOsName() {
  if constexpr (!platform::kIsWindows) return platform::systemOsName();
  return WebLogOsNameOf(platform::trueOsVersion(), platform::compatibleVersion());
}

// Any native architecture that is not 64-bit is reported as " x32".
std::string GetArchSuffix() { return platform::nativeArchIs64Bit() ? " x64" : " x32"; }

bool IsWow64() { return platform::isWow64(); }

std::string GetUiLocaleName() { return UiLocaleNameOf(platform::uiLanguageId()); }

std::string GetFileVersionText(const std::string& path) {
  auto v = platform::fileVersion(path);
  if (!v) return {};
  // The four version parts are joined with dots, for example 10.0.19041.1.
  return std::to_string((*v)[0]) + "." + std::to_string((*v)[1]) + "." + std::to_string((*v)[2]) +
         "." + std::to_string((*v)[3]);
}

// ScreenSizeOf is defined below and declared in the header, so this call compiles.
double GetScreenSize(int* width, int* height) { return ScreenSizeOf(platform::screenInfo(), width, height); }

double ScreenSizeOf(std::optional<platform::ScreenInfo> screen, int* width, int* height) {
  // Without a display the answer is the common desktop size at 100 %.
  auto s = screen.value_or(platform::ScreenInfo{1920, 1080, 1920, 1080});
  // Null pointers are skipped, so a caller can ask for the scale alone.
  if (width) *width = s.physicalWidth;
  if (height) *height = s.physicalHeight;
  // The scale is physical width over logical width: 2400 over 1920 gives 1.25. A logical width of
  // zero gives 1.0 instead of dividing by zero.
  return s.logicalWidth > 0 ? double(s.physicalWidth) / s.logicalWidth : 1.0;
}

void MoveToRoomiestDrive(std::string& path) { MoveToRoomiestVolume(path, platform::volumes()); }

int GetDriveBusType(wchar_t letter) {
  const bool valid = (letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z');
  // Only ASCII letters reach the platform call, narrowed to char; any other character gives 0.
  return valid ? platform::driveBusType(static_cast<char>(letter)) : 0;
}

// Counts one unit for each UTF-8 lead byte and two for four-byte leads: "é😀" has leads 0xC3 and
// 0xF0, giving 1 + 2 = 3 units. Malformed input is counted by its lead bytes all the same.
std::size_t Utf16Length(const std::string& utf8) {
  std::size_t units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // continuation bytes
    units += c >= 0xF0 ? 2 : 1;        // four-byte sequences are surrogate pairs
  }
  return units;
}

std::string ReadRegText(platform::RegistryRoot root, const std::string& subkey, const std::string& name) {
  constexpr std::size_t kMaxBytes = 260;
  auto text = platform::readRegistryText(root, subkey, name);
  // The check counts the terminator and two bytes per unit: 129 units need exactly 260 bytes and
  // pass, while 130 units need 262 and give an empty result.
  if (!text || (Utf16Length(*text) + 1) * 2 > kMaxBytes) return {};
  return *text;
}

bool WriteRegText(platform::RegistryRoot root, const std::string& subkey, const std::string& name,
                  const std::string& text) {
  // The write has no length limit; the platform result is passed on as is.
  return platform::writeRegistryText(root, subkey, name, text);
}

}  // namespace FuntionImpl
