#pragma once
// The installer's embedded package, as the executable carries it.
#include <cstdint>
#include <span>

namespace platform {

// A loaded module: HINSTANCE on Windows. nullptr means the running executable.
using ModuleHandle = void*;

// Bytes of the embedded package ("ZIPRES" 138 on Windows, the .rodata.zipres section on Linux),
// valid for the life of the module; empty when the module carries none.
std::span<const std::uint8_t> embeddedPackageBytes(ModuleHandle module);

}  // namespace platform
