#pragma once
// Reading INI ("private profile") files. Windows: the system reader. Linux: IniFile with the same
// rules (sections and keys compared without regard to case, values trimmed, integers taken from
// their leading decimal digits).
#include <string>

namespace platform {

int readProfileInt(const std::string& path, const std::string& section, const std::string& key,
                   int defaultValue);
std::string readProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& defaultValue);

}  // namespace platform
