/*
 * Assembles the silent-install argument strings for the packages. languageCode maps the window's
 * language index to the installer's language argument, and trackingValue picks the /sptrack value.
 * forPackage and forSubProgram splice folder, language, log path and tracking value into fixed
 * text. installLogName stamps a log file name with a local time.
 */
#include "src/Common/InstallCommandLine.h"

#include <array>
#include <cstdio>

namespace {

// Indexed by the window's language index, in EnumLanguage order. These codes differ from the
// table's web codes; for example, index 2 gives "zhcn".
constexpr std::array<const char*, 20> kLanguageCodes = {
    "en", "ja", "zhcn", "es", "de", "fr", "ru", "pt", "ar", "it",
    "zhtw", "ko", "nl", "id", "tr", "hi", "th", "my", "se", "cz"};

bool usesOldJapaneseCode(int downloaderId) {
  switch (downloaderId) {
    case 117: case 118: case 119: case 120: case 122: case 123: case 124: case 125:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string InstallCommandLine::languageCode(int languageIndex, int downloaderId) {
  // An out-of-range index gives the English code.
  if (languageIndex < 0 || languageIndex >= static_cast<int>(kLanguageCodes.size())) return "en";
  if (languageIndex == 1 && usesOldJapaneseCode(downloaderId)) return "jp";
  return kLanguageCodes[static_cast<std::size_t>(languageIndex)];
}

std::string InstallCommandLine::forPackage(const std::string& installFolder,
                                           const std::string& language,
                                           const std::optional<std::string>& logPath,
                                           const std::string& trackingValue) {
  // The escaped backslash puts a literal backslash before the closing quote of /DIR.
  std::string line = " /VERYSILENT /SP- /NORESTART /DIR=\"" + installFolder + "\\\" /LANG=" + language;
  if (logPath) line += " /LOG=\"" + *logPath + "\"";
  return line + " /sptrack " + trackingValue;
}

std::string InstallCommandLine::forSubProgram(const std::string& subProgramFolder,
                                              const std::string& language,
                                              const std::string& packagePath) {
  return " /VERYSILENT /SP- /NORESTART /DIR=\"" + subProgramFolder + "\" /LANG=" + language +
         " /LOG=\"" + packagePath + ".install.log\" /sptrack null";
}

std::string InstallCommandLine::trackingValue(bool appendPackageName,
                                              const std::string& moduleFileName) {
  // A name without '_' gives "null" even when appending is asked for.
  if (appendPackageName && moduleFileName.find('_') != std::string::npos)
    return "\"" + moduleFileName + "\"";
  return "null";
}

std::string InstallCommandLine::installLogName(const std::string& softwareName,
                                               const std::tm& t) {
  char stamp[32];
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets. %.2d pads each field to two
  // digits, so a four-digit year gives a 14-character stamp.
  std::snprintf(stamp, sizeof stamp, "%.4d%.2d%.2d%.2d%.2d%.2d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return softwareName + "_Setup_" + stamp + ".log";
}
