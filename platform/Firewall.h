#pragma once
// Adding the installer's own executable to the Windows Firewall's authorized applications, so
// that its downloads and reports are not blocked. The progress lines go to standard output
// (seen only with the debug console). Linux has no such list: nothing to do, 0.
#include <string>

namespace platform {

// 0 when the firewall was reached and the add step ran (whatever it answered), -1 when COM or
// the firewall could not be initialised.
int AuthorizeInFirewall(const std::string& exePath);

}  // namespace platform
