#pragma once
// What each target provides behind Shell.h.
#include <string>

namespace platform::shell_backend {

// Opens a URL that isShellWebUrl accepted.
bool openWebUrl(const std::string& url);

}  // namespace platform::shell_backend
