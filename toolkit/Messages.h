#pragma once
// Message numbers of the toolkit's windows. They are the Windows values, so that the installer
// posts the same numbers on both backends.
#include <cstdint>

namespace ui {

inline constexpr unsigned kMsgDestroy = 0x0002;
inline constexpr unsigned kMsgClose = 0x0010;
inline constexpr unsigned kMsgTimer = 0x0113;
inline constexpr unsigned kMsgSysCommand = 0x0112;
inline constexpr unsigned kMsgUser = 0x0400;
inline constexpr unsigned kMsgLastApp = 0xBFFF;
inline constexpr std::uintptr_t kScRestore = 0xF120;
inline constexpr std::uintptr_t kScMinimize = 0xF020;

}  // namespace ui
