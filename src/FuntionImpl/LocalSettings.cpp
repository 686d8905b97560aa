/*
 * Answers the tester's questions from the profile file. Each method tests that the file exists
 * before reading a key, so a missing file yields the defaults.
 */
#include "LocalSettings.h"

#include "platform/Files.h"
#include "platform/Profile.h"
#include "src/FuntionImpl/LoopbackUrl.h"

LocalSettings::LocalSettings() : LocalSettings(platform::ownModuleFolder()) {}

LocalSettings::LocalSettings(std::string folder)
    : path_(platform::joinPath(folder, kFileName)) {}

bool LocalSettings::switchOn(const char* key) const {
  // One existence test, and a key read only when the file is there: the event log asks often.
  if (!platform::fileExists(path_)) return false;
  // Only the value 1 turns a switch on; 0, 2 or an absent key leave it off.
  return platform::readProfileInt(path_, "Settings", key, 0) == 1;
}

std::optional<std::string> LocalSettings::hostOverride(const std::string& role) const {
  if (!platform::fileExists(path_)) return std::nullopt;
  std::string url = platform::readProfileString(path_, "Hosts", role, "");
  // A non-loopback entry is ignored just like an absent one.
  if (url.empty() || !isLoopbackUrl(url)) return std::nullopt;
  return url;
}

std::string LocalSettings::trustCaFile() const {
  if (!platform::fileExists(path_)) return {};
  return platform::readProfileString(path_, "Trust", "CaFile", "");
}

namespace FuntionImpl {
// Each call builds a new object, so every question reads the file afresh.
bool IsTestEnv() { return LocalSettings().isTestEnv(); }
bool IsReplacePackage() { return LocalSettings().isReplacePackage(); }
bool IsAutoRun() { return LocalSettings().isAutoRun(); }
}  // namespace FuntionImpl
