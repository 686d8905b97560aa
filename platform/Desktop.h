#pragma once
// The desktop session: windows of other processes, COM and the debug console.
#include <optional>
#include <string>

namespace platform {

// Looks for a top-level window of the given class and brings it to the front.
// Returns whether one was found. Headless builds have no windows and answer false.
bool switchToWindowOfClass(const std::string& className);

// The system's own message box with one OK button, owned by no window; returns once the user
// has answered. False when the system has none to show (headless builds).
bool showSystemMessageBox(const std::string& title, const std::string& text);

// CoInitialize for the calling thread; true on success (also when already initialised).
bool comInitialize();
void comUninitialize();

// Opens a console window and points standard output at it. Nothing to do headless.
void openDebugConsole();

// Blur behind a window through the composition attribute of user32, where the system has it.
// Returns whether the system took it; headless and older systems answer false.
bool setBlurBehind(void* window, bool on);

// The shell's folder dialog (file-system folders only, with an edit box), owned by the
// foreground window. Nothing when cancelled or when there is no desktop.
std::optional<std::string> browseForFolder();

// Ends the process at once with the code, without static destructors: threads that are never
// joined may still run.
[[noreturn]] void endProcessNow(int code);

}  // namespace platform
