#pragma once
// Finding and starting the installed product after its package has run.
#include <string>

class CSingleUserLog;

namespace FuntionImpl {

// The file `name` directly in `folder`, else in its subfolders, depth first, in the system's
// order. Symbolic links and junctions are not followed (they may lead out of the install folder
// or round in circles) and the search goes at most kFindExeDepth folders deep. "" when not found.
inline constexpr int kFindExeDepth = 8;
std::string FindExe(const std::string& folder, const std::string& name);

// Starts the product. The paths come quoted; "\"\"" means not found. adminFlag not 0 starts it
// directly with the installer's rights in its own folder, 0 through the shell as the user.
// A sub-program path longer than 6 characters is started two seconds later, unchecked.
// 0 started, -1 not started (reported as "StartWindowError").
int StartTargetMainExe(const std::string& quotedMain, int adminFlag, const std::string& quotedSub,
                       CSingleUserLog& events);

}  // namespace FuntionImpl
