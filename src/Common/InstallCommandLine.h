#pragma once
// The command lines the install worker gives a product package and a sub-program package, and
// the pieces they are made of. The main package's form ends the folder with a backslash before
// the closing quote; packages in the field parse exactly this text, so it stays as it is.
#include <ctime>
#include <optional>
#include <string>

class InstallCommandLine {
public:
  // Installer language argument by the window's language index; a few Japanese sales sites
  // expect "jp" instead of "ja".
  static std::string languageCode(int languageIndex, int downloaderId);

  // " /VERYSILENT /SP- /NORESTART /DIR="<folder>\" /LANG=<lang>[ /LOG="<log>"] /sptrack <track>"
  // logPath is absent when the system's temporary folder cannot be had.
  static std::string forPackage(const std::string& installFolder, const std::string& language,
                                const std::optional<std::string>& logPath,
                                const std::string& trackingValue);

  // The sub-program form: its own folder (under the install folder), its log beside its
  // package, and never a tracking value.
  static std::string forSubProgram(const std::string& subProgramFolder, const std::string& language,
                                   const std::string& packagePath);

  // The downloader's own file name (quoted) when it is to be passed and names a sales site,
  // which such names mark with "_"; "null" otherwise.
  static std::string trackingValue(bool appendPackageName, const std::string& moduleFileName);

  // <Software_name>_Setup_<YYYYMMDDhhmmss>.log
  static std::string installLogName(const std::string& softwareName, const std::tm& localTime);
};
