#include "src/FuntionImpl/RemoteName.h"

#include "platform/AsciiCase.h"

namespace FuntionImpl {

namespace {

bool hasControl(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// Characters that no Windows file name may hold besides the separators and the colon, plus the
// quote characters that would end an argument of a command line.
bool hasForbiddenMark(const std::string& text) {
  return text.find_first_of("\"'*?<>|`") != std::string::npos;
}

}  // namespace

bool IsBareFileName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  if (name.find_first_of("/\\:") != std::string::npos) return false;
  if (hasControl(name) || hasForbiddenMark(name)) return false;
  return name.back() != '.' && name.back() != ' ';
}

bool IsRelativeFolder(const std::string& folder) {
  if (folder.empty() || folder.size() > 255) return false;
  // A trailing backslash would escape the closing quote of the folder's command-line argument.
  const std::string ends = "/\\. ";
  if (folder.front() == '/' || folder.front() == '\\' || ends.find(folder.back()) != std::string::npos)
    return false;
  if (folder.find(':') != std::string::npos || folder.find("..") != std::string::npos) return false;
  return !hasControl(folder) && !hasForbiddenMark(folder);
}

bool IsWebUrl(const std::string& url) {
  if (!platform::startsWithNoCase(url, "http://") && !platform::startsWithNoCase(url, "https://"))
    return false;
  return !hasControl(url) && url.find_first_of(" \"'<>\\`") == std::string::npos;
}

std::string UrlFileName(const std::string& url) {
  const auto slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

std::optional<std::string> PictureExtension(const std::string& url) {
  const auto dot = url.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string ext = url.substr(dot);
  for (const char* allowed : {".png", ".jpg", ".jpeg", ".bmp", ".gif"})
    if (platform::equalsNoCase(ext, allowed)) return ext;
  return std::nullopt;
}

}  // namespace FuntionImpl
