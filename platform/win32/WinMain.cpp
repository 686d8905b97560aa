#include <windows.h>

#include "../EntryPoint.h"
#include "SystemLibrary.h"
#include "WinText.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  // Before anything loads a DLL by name: the non-system imports are delay-loaded and come
  // through here.
  platform::win32::SystemLibrary::restrictSearchToSystemFolder();
  return installerMain(instance, platform::win32::narrow(commandLine ? commandLine : L""));
}
