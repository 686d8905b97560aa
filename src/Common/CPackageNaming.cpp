/*
 * Derives package names and folders from the configuration labels. PackageBaseName and
 * PackageFileName apply the static rules BaseNameOf and FileNameOf to the Extra_download_url
 * label, and both folder methods append the base name. A missing label reads as an empty string.
 */
#include "CPackageNaming.h"

#include <optional>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Target.h"
#include "src/CConfigure/IConfigSource.h"

CPackageNaming::CPackageNaming(const IConfigSource& labels) : labels_(labels) {}

std::string CPackageNaming::label(const char* key) const { return labels_.text(key).value_or(""); }

bool CPackageNaming::IsExeUrl(const std::string& url) {
  // Case-sensitive, so ".EXE" does not count.
  return url.size() >= 4 && url.compare(url.size() - 4, 4, ".exe") == 0;
}

std::string CPackageNaming::BaseNameOf(const std::string& extraDownloadUrl,
                                       const std::string& softwareName) {
  const std::size_t slash = extraDownloadUrl.rfind('/');
  if (slash == std::string::npos) return softwareName;
  // The first dot after the slash: ".../app.v2.exe" gives "app". Without a slash, or a dot after
  // it, softwareName is used.
  const std::size_t dot = extraDownloadUrl.find('.', slash + 1);
  if (dot == std::string::npos) return softwareName;
  return extraDownloadUrl.substr(slash + 1, dot - slash - 1);
}

std::string CPackageNaming::FileNameOf(const std::string& extraDownloadUrl, const std::string& version) {
  const std::size_t slash = extraDownloadUrl.rfind('/');
  std::string name = slash == std::string::npos ? extraDownloadUrl : extraDownloadUrl.substr(slash + 1);
  // The last dot instead: "app.v2.exe" with version "3" gives "app.v2_3.exe". A name without a dot
  // is kept whole, and an empty label gives "_3.apk".
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  return name + "_" + version + (IsExeUrl(extraDownloadUrl) ? ".exe" : ".apk");
}

std::string CPackageNaming::PackageBaseName() const {
  return BaseNameOf(label("Extra_download_url"), label("Software_name"));
}

std::string CPackageNaming::PackageFileName(const std::string& version) const {
  return FileNameOf(label("Extra_download_url"), version);
}

bool CPackageNaming::TemporaryFolder(std::string& folder) const {
  const auto temp = platform::longTempPath();
  if (!temp) return false;
  // This folder text keeps its trailing separator, unlike WorkFolder's.
  folder = *temp + PackageBaseName() + platform::kPathSeparator;
  platform::createFolders(folder);
  return platform::folderExists(folder);
}

std::string CPackageNaming::WorkFolder(const std::string& recordExtraDownloadUrl) const {
  // Without a desktop folder the temporary path serves, rather than the root of the drive.
  std::optional<std::string> base =
      IsExeUrl(recordExtraDownloadUrl) ? platform::longTempPath() : platform::desktopFolder();
  if (!base) base = platform::longTempPath();
  // When neither path is found, the base name alone is used as a relative folder.
  const std::string folder = platform::joinPath(base.value_or(""), PackageBaseName());
  platform::createFolders(folder);
  return folder;
}
