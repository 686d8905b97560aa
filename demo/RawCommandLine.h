#pragma once
// How a demo program gets the command line exactly as its caller wrote it.
//
// Windows: the text of GetCommandLineW, unchanged (converted to UTF-8). A caller that passes an
// application name may give a command line without the program name; the installer's always
// begins with a blank (" /VERYSILENT ...").
//
// Linux has no such text, so callers and programs agree on one convention:
//   - a single argument that begins with a blank IS the raw command line (the installer's text
//     always begins with one, so a launcher may pass it through whole as argv[1]);
//   - otherwise the arguments are what a Windows C runtime would have made of the text, and
//     they are quoted back by the same rules. Setup-style parsing of that text gives the same
//     switches for the installer's forms, the `\"` before the folder's closing quote included.
#include <string>
#include <vector>

namespace demo {

// The raw command line of this process (see above); without the program name on Linux.
std::string rawCommandLine(int argc, char** argv);

// The Linux convention over arguments (without argv[0]); portable so it can be tested anywhere.
std::string commandLineFromArguments(const std::vector<std::string>& args);

}  // namespace demo
