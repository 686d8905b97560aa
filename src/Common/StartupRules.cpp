/*
 * Derives start-up names from text: the debug switch, the downloader identifier found in the
 * package's configuration entry, and the window-class and mutex names built from that identifier.
 */
#include "StartupRules.h"

#include "src/CConfigure/PackageConfigSource.h"
#include "src/Package/ZipPackage.h"

bool isDebugCommandLine(const std::string& commandLine) { return commandLine == "debug"; }

std::optional<std::string> downloaderIdText(std::string_view xml) {
  if (xml.size() < 3) return std::nullopt;
  xml.remove_prefix(3);
  auto key = xml.find("Downloader_id");
  if (key == std::string_view::npos) return std::nullopt;
  auto eq = xml.find('=', key);
  // The value starts two characters after the '='. With Downloader_id="42" that is the '4', and
  // the next quote ends it, giving "42".
  if (eq == std::string_view::npos || eq + 2 > xml.size()) return std::nullopt;
  auto start = eq + 2;
  auto quote = xml.find('"', start);
  if (quote == std::string_view::npos) return std::nullopt;
  return std::string(xml.substr(start, quote - start));
}

std::string frameClassNameFromPackage(const ZipPackage* package) {
  if (!package) return {};
  auto xml = package->readEntry(PackageConfigSource::kEntryName);
  if (!xml) return {};
  auto id = downloaderIdText(*xml);
  return id ? "BM_UI_Frame_" + *id : std::string();
}

std::string instanceMutexName(int downloaderId) {
  return "QMR_Downloader_" + std::to_string(downloaderId);
}
