#pragma once
// Compile-time facts of the target. The only place above platform/ that may differ by target.

namespace platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr const char* kExeSuffix = ".exe";
inline constexpr bool kIsWindows = true;
#else
inline constexpr char kPathSeparator = '/';
inline constexpr const char* kExeSuffix = "";
inline constexpr bool kIsWindows = false;
#endif

}  // namespace platform
