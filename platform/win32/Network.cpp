#include "../Network.h"

#include <windows.h>
#include <sensapi.h>

namespace platform {

bool isNetworkAlive() {
  DWORD flags = 0;
  return IsNetworkAlive(&flags) != FALSE;
}

}  // namespace platform
