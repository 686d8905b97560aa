#pragma once
// Opening things through the desktop shell. Windows: ShellExecuteW. Linux: xdg-open when it is
// installed (started without a shell, not waited for); without it nothing opens and the answer
// is false.
#include <string>
#include <string_view>

namespace platform {

// An absolute http:// or https:// URL with a host, and nothing in it that could change the
// meaning of the command line a browser is started with (blanks, quotes, control characters).
bool isShellWebUrl(std::string_view url);
// Opens such a URL in the user's browser; any other text is refused (false, logged) without
// reaching the shell. True when the shell took it (ShellExecute above 32).
bool shellOpenUrl(const std::string& url);
// Opens a local file or folder (the "open" verb, shown normally); used for the installer's own
// module path and folders it made.
bool shellOpenPath(const std::string& path);
// Runs the file manager with the given parameters, e.g. "/select,<path>" or "/e,<folder>".
// Linux opens the path after the first comma (blanks and enclosing quotes removed).
bool openFileManager(const std::string& parameters);
// Starts an installed program with the desktop user's own rights rather than ours. Windows: the
// file manager starts it ("/e, " and the quoted path); Linux has no rights to shed and starts
// it directly, not waited for. False when it could not be started.
bool startAsDesktopUser(const std::string& programPath);

}  // namespace platform
