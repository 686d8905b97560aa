// Test helper: takes the named instance lock, writes a marker file once it holds it, and keeps
// the lock until it is killed (or gives up after ten minutes).
//   lock_holder <lock name> <marker file>
#include <chrono>
#include <thread>

#include "platform/EntryPoint.h"
#include "platform/Files.h"
#include "platform/InstanceLock.h"

namespace {

int run(const std::string& name, const std::string& marker) {
  platform::InstanceLock lock;
  if (lock.create(name) != platform::InstanceLock::Result::Acquired) return 2;
  if (!platform::writeFileAtomic(marker, "held")) return 3;
  std::this_thread::sleep_for(std::chrono::minutes(10));
  return 0;
}

}  // namespace

int installerMain(platform::ModuleHandle, const std::string& commandLine) {
  auto space = commandLine.find(' ');
  if (space == std::string::npos) return 1;
  return run(commandLine.substr(0, space), commandLine.substr(space + 1));
}
