#pragma once
// The desktop session: windows of other processes, COM and the debug console.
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

}  // namespace platform
