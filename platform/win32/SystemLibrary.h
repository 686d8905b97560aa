#pragma once
// Loading DLLs of the system folder. The installer runs elevated from wherever it was
// downloaded; a DLL of the same name beside it must never be loaded in place of the system's.
#include <windows.h>

namespace platform::win32 {

class SystemLibrary {
public:
  // From now on, DLLs loaded by name (delay-loaded imports included) come from the system
  // folder only. Call first thing in the entry.
  static void restrictSearchToSystemFolder();
  // The DLL `name` from the system folder, or nullptr.
  static HMODULE load(const wchar_t* name);
};

}  // namespace platform::win32
