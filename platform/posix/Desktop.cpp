#include "../Desktop.h"

#include <unistd.h>

namespace platform {

// The Linux build runs headless: there are no windows of other installers to find.
bool switchToWindowOfClass(const std::string&) { return false; }

bool showSystemMessageBox(const std::string&, const std::string&) { return false; }

bool comInitialize() { return true; }
void comUninitialize() {}

// Standard output is the terminal already.
void openDebugConsole() {}

bool setBlurBehind(void*, bool) { return false; }

std::optional<std::string> browseForFolder() { return std::nullopt; }

void endProcessNow(int code) { _exit(code); }

}  // namespace platform
