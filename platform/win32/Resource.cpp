/*
 * Finds resource 138 of type ZIPRES in a module and returns a view of its bytes, which stays valid
 * while the module is loaded.
 */
#include "../Resource.h"

#include <windows.h>

namespace platform {

std::span<const std::uint8_t> embeddedPackageBytes(ModuleHandle module) {
  HMODULE mod = static_cast<HMODULE>(module);
  HRSRC res = FindResourceW(mod, MAKEINTRESOURCEW(138), L"ZIPRES");
  if (!res) return {};
  DWORD size = SizeofResource(mod, res);
  HGLOBAL loaded = LoadResource(mod, res);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes || size == 0) return {};
  return {static_cast<const std::uint8_t*>(bytes), size};
}

}  // namespace platform
