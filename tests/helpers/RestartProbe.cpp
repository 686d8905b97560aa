// Test helper standing in for the installer when an unattended run starts it again: writes its
// process id to "<its own path>.pid" and stays until the test ends it (or gives up after ten
// minutes, so that a failed test leaves nothing behind for long).
#include <chrono>
#include <string>
#include <thread>

#include "platform/ChildProcess.h"
#include "platform/Files.h"

int main() {
  const std::string self = platform::ownModulePath();
  if (!platform::writeFileAtomic(self + ".pid", std::to_string(platform::currentProcessId()))) return 1;
  std::this_thread::sleep_for(std::chrono::minutes(10));
  return 0;
}
