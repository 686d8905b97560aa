#include "../Network.h"

#include <windows.h>

#include "SystemLibrary.h"

namespace platform {

bool isNetworkAlive() {
  // The network-state service lives in sensapi.dll, which the cross toolchain has no import
  // library for; it is looked up at run time. Without it the answer is "alive": a download is
  // never stopped for a question that cannot be asked.
  using IsNetworkAliveFn = BOOL(WINAPI*)(LPDWORD);
  static HMODULE sensapi = win32::SystemLibrary::load(L"sensapi.dll");
  static auto isAlive = sensapi ? reinterpret_cast<IsNetworkAliveFn>(
                                      reinterpret_cast<void*>(GetProcAddress(sensapi, "IsNetworkAlive")))
                                : nullptr;
  if (!isAlive) return true;
  DWORD flags = 0;
  return isAlive(&flags) != FALSE;
}

}  // namespace platform
