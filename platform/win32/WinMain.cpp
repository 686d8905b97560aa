#include <windows.h>

#include "../EntryPoint.h"
#include "WinText.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  return installerMain(instance, platform::win32::narrow(commandLine ? commandLine : L""));
}
