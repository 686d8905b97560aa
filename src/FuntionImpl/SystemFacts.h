#pragma once
// Facts about the machine for log lines, analytics events and report dimensions. None of them
// fails: a question that cannot be answered gives its fixed fallback. Paths are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/SystemInfo.h"

namespace FuntionImpl {

// The installer's name of the operating system ("Windows 10", ...; on Linux the system's own).
std::string GetOsName();
bool IsWindows11Build();
// The analytics report's name of the operating system ("unknown OperatingSystem." fallback).
std::string GetWebLogOsName();
// " x64" or " x32" by the native processor architecture.
std::string GetArchSuffix();
bool IsWow64();
// "Language_Country" of the user's UI language.
std::string GetUiLocaleName();
// "a.b.c.d", or empty when the file carries no version.
std::string GetFileVersionText(const std::string& path);
// Physical pixel size of the screen; the result is the scale factor (1.25 at 125 %).
double GetScreenSize(int* width, int* height);
// Replaces the path's volume root with the fixed, non-USB volume that has the most free space.
void MoveToRoomiestDrive(std::string& path);
int GetDriveBusType(wchar_t letter);
// A text value of at most 260 bytes as UTF-16 with its terminator (129 characters); empty when
// the key or value is missing or the text is longer.
std::string ReadRegText(platform::RegistryRoot root, const std::string& subkey, const std::string& name);
bool WriteRegText(platform::RegistryRoot root, const std::string& subkey, const std::string& name,
                  const std::string& text);
// UTF-16 code units of a UTF-8 text.
std::size_t Utf16Length(const std::string& utf8);

// The tables behind the answers above, for any input.
std::string OsNameOf(std::optional<std::string> currentBuild, std::optional<platform::OsVersion> nt,
                     std::optional<platform::CompatibleVersion> compatible);
std::string WebLogOsNameOf(std::optional<platform::OsVersion> trueVersion,
                           std::optional<platform::CompatibleVersion> compatible);
bool IsWindows11BuildText(const std::optional<std::string>& currentBuild);
std::string UiLocaleNameOf(std::uint16_t langId);
// GetScreenSize for a screen description; none gives the common desktop size at 100 %.
double ScreenSizeOf(std::optional<platform::ScreenInfo> screen, int* width, int* height);
void MoveToRoomiestVolume(std::string& path, const std::vector<platform::Volume>& volumes);

}  // namespace FuntionImpl
