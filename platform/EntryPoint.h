#pragma once
// The program's portable entry. wWinMain (Windows) and main (Linux) hand over the module and the
// command line (UTF-8, without the program name) and return what this returns.
#include <string>

#include "Resource.h"

int installerMain(platform::ModuleHandle module, const std::string& commandLine);
