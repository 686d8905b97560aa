#pragma once
// Where the product package goes on disk and what it is called. The names come from the labels
// of the embedded configuration (Extra_download_url, Software_name), not from the record that a
// reply of the update service may have refreshed, so they stay the same for the whole run.
#include <string>

class IConfigSource;

class CPackageNaming {
public:
  explicit CPackageNaming(const IConfigSource& labels);

  // The file name of the Extra_download_url label without its extension, else Software_name.
  std::string PackageBaseName() const;
  // <file name without extension>_<version>.exe, or .apk when the label is not an .exe URL.
  std::string PackageFileName(const std::string& version) const;
  // The long temporary path + base name + separator, made with its parents; false when the
  // folder does not exist afterwards.
  bool TemporaryFolder(std::string& folder) const;
  // The temporary path (for an .exe package, as the record's Extra_download_url says) or the
  // desktop folder, + base name, without a trailing separator; made when missing.
  std::string WorkFolder(const std::string& recordExtraDownloadUrl) const;

  // The rules behind the answers above, for any label texts.
  static std::string BaseNameOf(const std::string& extraDownloadUrl, const std::string& softwareName);
  static std::string FileNameOf(const std::string& extraDownloadUrl, const std::string& version);
  static bool IsExeUrl(const std::string& url);

private:
  std::string label(const char* key) const;

  const IConfigSource& labels_;
};
