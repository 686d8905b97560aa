/*
 * Linux keeps no list of authorized applications, so a note is printed and 0 returned.
 */
#include "../Firewall.h"

#include <cstdio>

namespace platform {

int AuthorizeInFirewall(const std::string& exePath) {
  std::printf("No firewall list of authorized applications here; %s needs no entry.\n", exePath.c_str());
  return 0;
}

}  // namespace platform
