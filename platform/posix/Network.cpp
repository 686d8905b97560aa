#include "../Network.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace platform {

bool isNetworkAlive() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return true;  // cannot tell: do not stop a download for it
  bool up = false;
  for (ifaddrs* it = list; it && !up; it = it->ifa_next) {
    up = (it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING);
  }
  ::freeifaddrs(list);
  return up;
}

}  // namespace platform
