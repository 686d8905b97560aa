/*
 * The Linux forms: chmod to 0755 (rwxr-xr-x), and unlink, which removes the name while the running
 * process goes on.
 */
#include "../ProgramFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace demo {

bool makeExecutable(const std::string& path) { return ::chmod(path.c_str(), 0755) == 0; }

bool removeRunningExecutable(const std::string& path, std::string& how) {
  how = "unlinked";
  return ::unlink(path.c_str()) == 0;
}

}  // namespace demo
