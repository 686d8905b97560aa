#pragma once
// What the demo package does to program files beyond writing them.
#include <string>

namespace demo {

// Lets the installed file run (the executable bit on Linux; nothing to do on Windows).
bool makeExecutable(const std::string& path);

// Removes the file of a running executable from its folder. Linux unlinks it. Windows deletes
// it when the system allows; otherwise it renames it to a hidden name beside it and has it
// deleted at the next restart. `how` says which was done.
bool removeRunningExecutable(const std::string& path, std::string& how);

}  // namespace demo
