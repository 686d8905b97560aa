#pragma once
// Whether the .NET Framework 4 on this machine is older than the one the installed product
// declares in its folder's "NetFrameCheck.db". Never fails: a missing or malformed requirement
// parses leniently. On Linux the registry is the file-backed store, which has no .NET entry
// unless a test writes one, so any stated requirement is reported as unmet, as on a Windows
// machine without .NET Framework 4.
#include <array>
#include <string>

namespace FuntionImpl {

inline constexpr const char* kNetFrameCheckDb = "NetFrameCheck.db";
inline constexpr const char* kDotNet4Key = "SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Client";

// The installed .NET Framework 4 version ("Version" of the client key), or empty.
std::string GetDotNet4Version();
// NetFrameworkVersion of the [Settings] section of folder's NetFrameCheck.db, or empty.
std::string ReadNetFrameCheckDb(const std::string& folder);
// The same for the file's text.
std::string NetFrameVersionOf(const std::string& text);
// Up to four dot-separated components; each counts its leading digits, missing ones are 0.
std::array<int, 4> ParseVersion4(const std::string& text);
// True when a version is required and the installed one is older (logs both).
bool WillShowNetFrameCheck(const std::string& folder);

}  // namespace FuntionImpl
