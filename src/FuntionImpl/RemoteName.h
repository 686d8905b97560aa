#pragma once
// Names and URLs that arrive in remote replies and end up in paths, command lines or the shell.
// Each check refuses what could leave the intended folder or change a command's meaning.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace FuntionImpl {

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values past
// U+10FFFF.
bool IsValidUtf8(std::string_view text);
// 1 to 32 of [0-9A-Za-z._-], without "..".
bool IsSafeVersionText(std::string_view text);
// A product name: well-formed UTF-8 of at most maxUtf16Units UTF-16 code units, without path
// separators, quotes, ':' or control characters. An empty name passes.
bool IsSafeProductName(std::string_view text, std::size_t maxUtf16Units);
// A file name that stays in the folder it is put in: well-formed UTF-8 of 1 to 255 bytes, not
// "." or "..", without "..", separators, drive colon, quotes, wildcards or control characters,
// and no trailing dot or blank (which Windows would drop).
bool IsBareFileName(std::string_view name);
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
