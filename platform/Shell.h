#pragma once
// Opening things through the desktop shell.
#include <string>

namespace platform {

// Opens an absolute http:// or https:// URL in the user's browser; any other text is refused
// (false) without reaching the shell. True when the shell took it (ShellExecute above 32).
bool shellOpenUrl(const std::string& url);
// Opens a local file or folder (the "open" verb, shown normally); used for the installer's own
// module path and folders it made.
bool shellOpenPath(const std::string& path);
// Runs the file manager with the given parameters, e.g. "/select,<path>" or "/e,<folder>".
bool openFileManager(const std::string& parameters);

}  // namespace platform
