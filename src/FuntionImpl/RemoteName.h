#pragma once
// Names and URLs that arrive in remote replies and end up in paths, command lines or the shell.
// Each check refuses what could leave the intended folder or change a command's meaning.
#include <optional>
#include <string>

namespace FuntionImpl {

// A file name without any folder part: no separators, drive colon, quotes, wildcards or control
// characters, not "." or "..", no trailing dot or blank, at most 255 bytes.
bool IsBareFileName(const std::string& name);
// A folder below another one: not empty, not absolute, no drive colon, no "..", no quotes,
// wildcards or control characters, no trailing separator, dot or blank; inner "\\" or "/"
// separators are allowed.
bool IsRelativeFolder(const std::string& folder);
// An http or https URL without blanks, quotes or control characters.
bool IsWebUrl(const std::string& url);
// The URL's text after its last "/".
std::string UrlFileName(const std::string& url);
// The extension of a picture URL (its text from the last "."), when it is one of the picture
// types the window shows: .png, .jpg, .jpeg, .bmp, .gif (any letter case).
std::optional<std::string> PictureExtension(const std::string& url);

}  // namespace FuntionImpl
